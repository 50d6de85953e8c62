// Machines that between them take the stub down all its roads.
#pragma once

#include "tests/efi_stub/firmware/files.h"
#include "tests/efi_stub/firmware/pci.h"
#include "tests/efi_stub/firmware/rng.h"
#include "tests/efi_stub/firmware/screen.h"
#include "tests/efi_stub/firmware/tpm.h"
#include "tests/efi_stub/trees.h"

// Has every device, and is asked for everything.
struct full_machine : pretend_firmware {
    static constexpr char16_t OPTIONS[] =
        u"efi=debug,disable_early_pci_dma video=efifb:list dtb=Disk(1)/board";

    // The base class and the members are constructed before this body runs, so volume, tpm, screen
    // and the firmware's memory can be filled in here.
    full_machine() : pretend_firmware(OPTIONS) {
        // The key has to match the text after dtb= in OPTIONS, since that is what the parser is
        // asked to turn into a path.
        parser.paths["Disk(1)/board"] = volume.path + file_node(u"board");
        tpm.set_log(2, agile_header(), agile_record("event"));
        tables.add(guid::FINAL_EVENTS, memory.place(final_events(1, agile_record("event"))));
        tables.add(guid::DEVICE_TREE, memory.place(make_tree("firmware")));
        tables.add(guid::RANDOM_SEED, memory.place_in_pool(le32(7) + "earlier", ACPI_RECLAIM));
        variables.set(guid::RANDOM_SEED, "RandomSeed", "stored", NON_VOLATILE);
        variables.set(guid::GLOBAL_VARIABLE, "SecureBoot", {1});
        variables.set(guid::GLOBAL_VARIABLE, "SetupMode", {0});
        variables.set(guid::SHIM_VENDOR, "MokSBStateRT", {1});
        screen.make_console();
        console.pressed_key = u' ';
        pretend_exit::spoil_key(1);
    }

    // This volume sits on a handle of its own, so its file is reached through the device path and
    // not through the image's own volume.
    pretend_volume volume{{{"board", make_tree("file")}}, handles.all.emplace_back()};
    pretend_path_parser parser;
    pretend_initrd_loader loader{noise(5000, 1)};
    pretend_tpm tpm;
    pretend_rng rng;
    pretend_screen screen{{mode(640, 480), mode(800, 600)}};
    pretend_pci_device bridge{0, 0x0604, 7};
    pretend_pci_device network_card{1, 0x0200, 7};
};

// Goes the other way wherever two roads exclude each other.
struct other_machine : pretend_firmware {
    // No loader makes an offer on this machine, so the initrd has to come from the two files.
    static constexpr char16_t OPTIONS[] = u"quiet efi=novamap video=efifb:mode=1 initrd=a initrd=b";

    other_machine() : pretend_firmware(OPTIONS) {
        tpm.set_log(1, sha1_record("first"), sha1_record("last"));
        tables.add(guid::DEVICE_TREE, memory.place(make_tree("firmware")));
        // Refusing the raw algorithm as unsupported sends the seed code on to the default one.
        calls.fail("GetRNG raw", EFI_UNSUPPORTED);
        // File b has 5000 bytes and therefore takes more than one read: at most 4096 bytes, then
        // the other 904.
        volume.longest_read = PAGE;
    }

    pretend_volume volume{{{"a", noise(100, 1)}, {"b", noise(5000, 2)}}};
    pretend_tpm tpm;
    pretend_rng rng;
    pretend_screen screen{{mode(640, 480), mode(800, 600)}};
};

// Adds no device, table or option of its own to pretend_firmware, so the stub has to get by
// without them.
struct bare_machine : pretend_firmware {
    static constexpr char16_t OPTIONS[] = u"";
};
