/*
 * Plays the variable services over a map that tests fill with set. The stub can read a variable or
 * delete it, but not write one. Both calls turn the GUID and the name into text for the key, so
 * set needs the vendor just as guid_text would give it.
 */
#include "tests/efi_stub/firmware/firmware.h"

namespace {

efi_status get_variable(const char16_t* name, const efi_guid* vendor, uint32_t* attributes,
                        uint32_t* size, void* data) {
    if (const efi_status error = begin_call("GetVariable", ascii(name)))
        return error;
    const auto& all = firmware->variables.all;
    const auto found = all.find({guid_text(vendor), ascii(name)});
    if (found == all.end())
        return EFI_NOT_FOUND;
    // These are written before deliver runs, so the caller has them whatever it returns. Null
    // means they are not wanted.
    if (attributes != nullptr)
        *attributes = found->second.attributes;
    return deliver(found->second.data, size, data);
}

efi_status set_variable(const char16_t* name, const efi_guid* vendor, uint32_t attributes,
                        uint32_t size, const void* /*data*/) {
    if (const efi_status error = begin_call("SetVariable", ascii(name)))
        return error;
    // In UEFI a size of 0 deletes a variable.
    if (attributes != 0 || size != 0)
        return object("the stub may only delete variables");
    const size_t deleted = firmware->variables.all.erase({guid_text(vendor), ascii(name)});
    return deleted != 0 ? EFI_SUCCESS : EFI_NOT_FOUND;
}

}  // namespace

pretend_variables::pretend_variables(efi_runtime_services& services) {
    services.GetVariable = get_variable;
    services.SetVariable = set_variable;
}

// Replaces a variable that has the same vendor and name.
void pretend_variables::set(const char* vendor, const char* name, const bytes& data,
                            uint32_t attributes) {
    all[{vendor, name}] = {data, attributes};
}
