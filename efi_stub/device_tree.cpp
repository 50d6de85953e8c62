#include "efi_stub/device_tree.h"

#include <libfdt.h>
#include <string.h>

#include "efi_stub/address.h"
#include "efi_stub/console.h"
#include "efi_stub/firmware.h"
#include "lib/bytes.h"

namespace {

constexpr int ROOT_NODE = 0;

// A node, and how to write to it: fdt_setprop or fdt_setprop_inplace.
struct node_writer {
    void* tree;
    int node;
    int (*set)(void* tree, int node, const char* name, const void* value, int length);
};

bool write_u32(const node_writer& writer, const char* name, uint32_t value) {
    const fdt32_t cell = __builtin_bswap32(value);
    return writer.set(writer.tree, writer.node, name, &cell, sizeof(cell)) == 0;
}

bool write_u64(const node_writer& writer, const char* name, uint64_t value) {
    const fdt64_t cells = __builtin_bswap64(value);
    return writer.set(writer.tree, writer.node, name, &cells, sizeof(cells)) == 0;
}

bool write_map_properties(const node_writer& chosen, uint64_t start, const memory_map_shape& map) {
    return write_u64(chosen, "korvu,uefi-mmap-start", start) &&
           write_u32(chosen, "korvu,uefi-mmap-size", map.map_size) &&
           write_u32(chosen, "korvu,uefi-mmap-desc-size", map.desc_size) &&
           write_u32(chosen, "korvu,uefi-mmap-desc-ver", map.desc_version);
}

bool copy_tree(void* tree, const void* source, uint32_t source_size) {
    if (fdt_check_header(source) != 0) {
        log_error("ERROR: Device Tree header not valid!\n");
        return false;
    }
    if (source_size < total_size_of(source)) {
        log_error("ERROR: Truncated device tree! foo!\n");
        return false;
    }
    // fdt_open_into takes the error from a reservation list without an end for the list's length.
    return fdt_num_mem_rsv(source) >= 0 && fdt_open_into(source, tree, NEW_FDT_SIZE) == 0;
}

bool create_empty_tree(void* tree) {
    if (fdt_create_empty_tree(tree, NEW_FDT_SIZE) != 0)
        return false;
    const node_writer root = {tree, fdt_path_offset(tree, "/"), fdt_setprop};
    write_u32(root, "#address-cells", 2);
    write_u32(root, "#size-cells", 2);
    return true;
}

// Under UEFI the memory map alone says what is reserved.
void delete_reservations(void* tree) {
    for (int index = fdt_num_mem_rsv(tree) - 1; index >= 0; index--)
        fdt_del_mem_rsv(tree, index);
}

bool write_chosen(void* tree, const char* command_line) {
    int node = fdt_subnode_offset(tree, ROOT_NODE, "chosen");
    if (node < 0)
        node = fdt_add_subnode(tree, ROOT_NODE, "chosen");
    if (node < 0)
        return false;

    // An empty line leaves the tree's own in force.
    const int length = strlen(command_line);
    if (length > 0 && fdt_setprop(tree, node, "bootargs", command_line, length + 1) != 0)
        return false;

    const node_writer chosen = {tree, node, fdt_setprop};
    return write_u64(chosen, "korvu,uefi-system-table", address_of(system_table_ptr)) &&
           write_map_properties(chosen, UINT64_MAX, {UINT32_MAX, UINT32_MAX, UINT32_MAX});
}

}  // namespace

uint32_t total_size_of(const void* tree) {
    return load_be32(static_cast<const uint8_t*>(tree) + offsetof(fdt_header, totalsize));
}

bool build_device_tree(void* tree, const void* source, uint32_t source_size,
                       const char* command_line) {
    if (!(source_size != 0 ? copy_tree(tree, source, source_size) : create_empty_tree(tree)))
        return false;
    delete_reservations(tree);
    if (!write_chosen(tree, command_line))
        return false;
    fdt_pack(tree);
    return true;
}

bool describe_memory_map(void* tree, const memory_map_record& map) {
    const node_writer chosen = {tree, fdt_path_offset(tree, "/chosen"), fdt_setprop_inplace};
    return chosen.node >= 0 &&
           write_map_properties(chosen, address_of(map.descriptors),
                                {map.map_size, map.desc_size, map.desc_version});
}
