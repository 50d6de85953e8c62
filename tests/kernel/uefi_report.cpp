// Reads the firmware's tables with the MMU off, which only an emulator without caches forgives.
// On a board they may still be dirty in the data cache: docs/boot-protocol.md says what to do.

#include "tests/kernel/uefi_report.h"

#include <string.h>

#include <span>

#include "efi_stub/address.h"
#include "efi_stub/cpu_state.h"
#include "efi_stub/graphics/screen_record.h"
#include "efi_stub/initrd.h"
#include "efi_stub/memory_map.h"
#include "efi_stub/memreserve.h"
#include "efi_stub/random_seed.h"
#include "efi_stub/tpm_event_log.h"
#include "efi_stub/uefi/system_table.h"
#include "lib/bytes.h"
#include "tests/kernel/chosen.h"
#include "tests/kernel/report.h"

namespace {

using table_list = std::span<const efi_configuration_table>;

// The pointers in the system table are virtual by now, but the MMU is off.
uint32_t physical_address(region_range map, uint32_t address) {
    for (const efi_memory_descriptor& region : map) {
        const uint32_t offset = address - region.VirtualStart;
        if ((region.Attribute & EFI_MEMORY_RUNTIME) != 0 &&
            offset / EFI_PAGE_SIZE < region.NumberOfPages)
            return region.PhysicalStart + offset;
    }
    return address;
}

// Starts a line for the table, if there is one. Returns the table or null.
template <typename Table>
const Table* report_table(table_list tables, const char* name) {
    // A copy, because this program has no way to find a variable that other files may share.
    constexpr efi_guid guid = Table::GUID;
    for (const efi_configuration_table& entry : tables) {
        if (memcmp(&entry.VendorGuid, &guid, sizeof(guid)) == 0) {
            report_word(name, address_of(entry.VendorTable));
            return static_cast<const Table*>(entry.VendorTable);
        }
    }
    return nullptr;
}

void print_count(const char* before, uint32_t count, const char* after) {
    print(before);
    print_decimal(count);
    print(after);
}

void report_tables(table_list tables) {
    if (const auto* map = report_table<memory_map_record>(tables, "table: memory map"))
        print_count("  ", map->map_size, " bytes");
    report_table<cpu_state_record>(tables, "table: CPU state");
    report_table<memreserve_table>(tables, "table: reservations");
    if (const auto* initrd = report_table<initrd_table>(tables, "table: RAM disk")) {
        print_count("  ", initrd->size, " bytes at ");
        print_hex(initrd->base);
    }
    if (const auto* seed = report_table<random_seed_table>(tables, "table: random seed"))
        print_count("  ", seed->size, " bytes");
    if (const auto* screen = report_table<screen_record>(tables, "table: screen")) {
        print_count("  ", screen->width, "x");
        print_count("", screen->height, " at ");
        print_hex(screen->base_low);
    }
    if (const auto* log = report_table<tpm_event_log_table>(tables, "table: TPM event log"))
        print_count("  ", log->size, " bytes");
}

}  // namespace

void report_uefi(const uint8_t* tree) {
    const uint8_t* system_table = chosen_property(tree, "korvu,uefi-system-table");
    if (system_table == nullptr)
        return;
    if (const uint8_t* command_line = chosen_property(tree, "bootargs")) {
        print_name("command line");
        print(reinterpret_cast<const char*>(command_line));
    }

    // An address takes two cells, and ours are all in the second.
    const auto& system = *pointer_to<efi_system_table>(load_be32(system_table + 4));
    const region_range map = {
        pointer_to(load_be32(chosen_property(tree, "korvu,uefi-mmap-start") + 4)),
        load_be32(chosen_property(tree, "korvu,uefi-mmap-size")),
        load_be32(chosen_property(tree, "korvu,uefi-mmap-desc-size")),
    };
    report_word("system table", address_of(&system));
    const uint32_t tables = physical_address(map, address_of(system.ConfigurationTable));
    report_tables({pointer_to<efi_configuration_table>(tables), system.NumberOfTableEntries});
}
