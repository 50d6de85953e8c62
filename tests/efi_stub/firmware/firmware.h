// A pretend UEFI firmware for the stub's real sources.
//
// Making one is switching the machine on: the stub's variables are as they were loaded, and there
// is memory and a console but no device. A test adds those that it needs, such as a pretend_volume.
// Whatever a real firmware might punish fails the test by itself.
#pragma once

#include <gtest/gtest.h>

#include "efi_stub/address.h"
#include "efi_stub/uefi/loaded_image.h"
#include "tests/efi_stub/firmware/calls.h"
#include "tests/efi_stub/firmware/console.h"
#include "tests/efi_stub/firmware/exit.h"
#include "tests/efi_stub/firmware/guids.h"
#include "tests/efi_stub/firmware/handles.h"
#include "tests/efi_stub/firmware/memory.h"
#include "tests/efi_stub/firmware/processor.h"
#include "tests/efi_stub/firmware/tables.h"
#include "tests/efi_stub/firmware/variables.h"

struct pretend_firmware {
    // The options get no NUL, and nothing readable follows them.
    explicit pretend_firmware(std::u16string_view load_options = {});
    ~pretend_firmware();

    // Runs the whole stub, or its later stages. EFI_SUCCESS says that it has handed over.
    efi_status boot();
    efi_status run(const std::function<efi_status()>& stages);
    handover kernel = {};

    // The pool blocks that are not installed as tables.
    std::map<uint32_t, pool_block> loose_pool() const;

    // No such block, and no pages.
    testing::AssertionResult nothing_is_left() const;

    efi_boot_services boot_services = {};
    efi_runtime_services runtime_services = {};
    pretend_calls calls;
    pretend_memory memory{boot_services};
    efi_system_table& system;
    pretend_tables tables{boot_services};
    pretend_handles handles{boot_services};
    pretend_console console{system};
    pretend_variables variables{runtime_services};
    pretend_exit exit{system, calls};
    pretend_processor processor;

    efi_loaded_image_protocol image = {};
    efi_handle image_handle = &handles.add(guid::LOADED_IMAGE, &image);
    pretend_handle& boot_device = handles.all.emplace_back();
};

// The rest is for the services, which are plain functions.

extern pretend_firmware* firmware;

efi_status begin_call(const auto&... words) {
    return firmware->calls.begin(words...);
}

// Fails the test for the call that is being served.
efi_status object(const char* complaint);

// UEFI's way with buffers: `size` is the room, and then the size of the data, copied or not.
efi_status deliver(const bytes& data, uint32_t* size, void* buffer);
