/*
 * Keeps the list of configuration tables, which the stub changes through InstallConfigurationTable
 * and a test fills and reads directly. The system table holds a bare pointer to the vector's
 * entries and their number, so every change must end with publish. GUIDs are compared in their
 * text form. Installing leaves one entry for a GUID, while add may leave several, of which address
 * finds the first.
 */
#include <algorithm>

#include "tests/efi_stub/firmware/firmware.h"

namespace {

void publish(std::vector<efi_configuration_table>& entries) {
    entries.shrink_to_fit();  // so that ASan guards the end
    firmware->system.ConfigurationTable = entries.data();
    firmware->system.NumberOfTableEntries = entries.size();
}

efi_status install_configuration_table(const efi_guid* guid, void* table) {
    const std::string name = guid_text(guid);
    const efi_status status = begin_call("InstallConfigurationTable", name);
    // An error stops an install at once. A removal is still carried out, and its error is returned
    // at the end.
    if (status != EFI_SUCCESS && table != nullptr)
        return status;
    if (table != nullptr && !firmware->memory.pool.contains(address_of(table)))
        return object("this table is no pool block");

    pretend_tables& tables = firmware->tables;
    // Erasing first makes an install replace what was there. The count shows whether a removal
    // found anything.
    const size_t removed = std::erase_if(
        tables.entries, [&](const auto& entry) { return guid_text(&entry.VendorGuid) == name; });
    if (table != nullptr)
        tables.entries.push_back({*guid, table});
    else if (removed == 0)
        return object("there is no such table to remove");
    publish(tables.entries);
    firmware->memory.map_key++;  // the list itself takes memory
    return status;
}

}  // namespace

pretend_tables::pretend_tables(efi_boot_services& services) {
    services.InstallConfigurationTable = install_configuration_table;
}

void pretend_tables::add(std::string_view guid, uint32_t address) {
    // The GUID is copied in afterwards as 16 raw bytes. This reference must not be used after
    // publish, which may move the entries.
    efi_configuration_table& entry = entries.emplace_back(efi_guid{}, pointer_to(address));
    guid_bytes(guid).copy(reinterpret_cast<char*>(&entry.VendorGuid), 16);
    publish(entries);
}

uint32_t pretend_tables::address(std::string_view guid) const {
    const auto found = std::ranges::find_if(
        entries, [&](const auto& entry) { return guid_text(&entry.VendorGuid) == guid; });
    return found != entries.end() ? address_of(found->VendorTable) : 0;
}

bool pretend_tables::lists(uint32_t address) const {
    return std::ranges::any_of(
        entries, [&](const auto& entry) { return address_of(entry.VendorTable) == address; });
}

bytes pretend_tables::content(std::string_view guid, uint32_t type) const {
    const uint32_t table = address(guid);
    if (table == 0)
        return {};
    // at() throws if no pool block starts at the table's address.
    const pool_block& block = firmware->memory.pool.at(table);
    EXPECT_EQ(block.type, type) << "the memory type of table " << guid;
    return bytes_at(table, block.size);
}
