#include "tests/efi_stub/firmware/calls.h"

bool opens_with(const std::string& call, const std::string& words) {
    return words.empty() || call == words || call.starts_with(words + " ");
}

lines pretend_calls::of(const std::string& words) const {
    lines picked = log;
    std::erase_if(picked, [&](const std::string& call) { return !opens_with(call, words); });
    return picked;
}

void pretend_calls::before(const std::string& words, size_t nth,
                           const std::function<efi_status()>& action) {
    hooks.emplace_back([=, seen = size_t{0}](const std::string& call) mutable {
        return opens_with(call, words) && ++seen == nth ? action() : EFI_SUCCESS;
    });
}

void pretend_calls::fail(const std::string& words, efi_status status, size_t nth) {
    before(words, nth, [=] { return status; });
}

void pretend_calls::always_fail(const std::string& words, efi_status status) {
    hooks.emplace_back(
        [=](const std::string& call) { return opens_with(call, words) ? status : EFI_SUCCESS; });
}

efi_status pretend_calls::record(const std::string& call) {
    log.push_back(call);
    efi_status status = EFI_SUCCESS;
    for (const hook& run : hooks) {
        if (const efi_status answer = run(call))
            status = answer;
    }
    return status;
}
