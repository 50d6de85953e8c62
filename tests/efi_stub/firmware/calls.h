// The record of the stub's calls to the firmware, and the means to make any of them fail.
//
// A call is a line of text: the service's name, and those arguments that tests care for, numbers in
// hexadecimal. Tests pick calls by their first words: "QueryMode", or "QueryMode 2".
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "efi_stub/uefi/types.h"

// The stub never makes this status up, so it shows where a firmware's answer is passed on.
constexpr auto DEVICE_ERROR = static_cast<efi_status>(0x80000007);

using lines = std::vector<std::string>;

struct pretend_calls {
    // Runs before each call is served. Any answer but EFI_SUCCESS takes the service's place.
    using hook = std::function<efi_status(const std::string& call)>;

    lines log;
    std::vector<hook> hooks;

    lines of(const std::string& words) const;

    // `nth` counts from 1 among the calls that `words` picks; no words pick all.
    void before(const std::string& words, size_t nth, const std::function<efi_status()>& action);
    void fail(const std::string& words, efi_status status = DEVICE_ERROR, size_t nth = 1);
    void always_fail(const std::string& words, efi_status status = DEVICE_ERROR);

    // Every service opens with this, and returns its result if that is an error. One that releases
    // something does so all the same: the stub could do nothing about it, and it is no leak.
    efi_status begin(const auto&... words) {
        std::ostringstream call;
        const char* space = "";
        ((call << space << std::hex << words, space = " "), ...);
        return record(call.str());
    }

    efi_status record(const std::string& call);
};

bool opens_with(const std::string& call, const std::string& words);
