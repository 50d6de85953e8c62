/*
 * Answers the memory attribute protocol with one value for all of memory and logs each call. It
 * joins the firmware's handles when it is built, so a pretend_firmware must exist first.
 */
#pragma once

#include "efi_stub/uefi/memory_attribute.h"
#include "tests/efi_stub/firmware/firmware.h"

// Changes nothing: its calls say all. They are "Get", "Set" and "Clear", with their arguments.
struct pretend_memory_attributes : efi_memory_attribute_protocol {
    explicit pretend_memory_attributes(uint64_t of_all_memory) : attributes(of_all_memory) {
        // The answer is written before begin_call gives the status, so it is there even when the
        // call fails.
        GetMemoryAttributes = [](auto* self, uint64_t base, uint64_t length, uint64_t* answer) {
            *answer = static_cast<pretend_memory_attributes*>(self)->attributes;
            return begin_call("Get", base, length);
        };
        SetMemoryAttributes = [](auto*, auto... range) { return begin_call("Set", range...); };
        ClearMemoryAttributes = [](auto*, auto... range) { return begin_call("Clear", range...); };
        firmware->handles.add(guid::MEMORY_ATTRIBUTE, this);
    }

    uint64_t attributes;
};
