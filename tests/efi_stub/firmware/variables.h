#pragma once

#include <map>

#include "efi_stub/uefi/runtime_services.h"
#include "tests/efi_stub/firmware/bytes.h"

// Attributes. Either kind can be read both before and after the exit.
constexpr uint32_t VOLATILE = 6;
constexpr uint32_t NON_VOLATILE = 7;

struct pretend_variables {
    explicit pretend_variables(efi_runtime_services& services);

    void set(const char* vendor, const char* name, const bytes& data,
             uint32_t attributes = VOLATILE);

    struct variable {
        bytes data;
        uint32_t attributes;
    };
    std::map<std::pair<std::string, std::string>, variable> all;  // by vendor and name
};
