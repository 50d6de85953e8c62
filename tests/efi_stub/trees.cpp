/*
 * Builds flattened device trees for the tests with libfdt and inspects the one that the kernel was
 * entered with. The readers take its address from the current pretended firmware, so they need a
 * boot to have gone before them.
 */
#include "tests/efi_stub/trees.h"

#include <libfdt.h>

namespace {

// The virtual addresses are the stub's to fill in.
bytes without_virtual_addresses(bytes descriptors) {
    // A descriptor has its virtual address behind the type, its padding and the physical address,
    // 16 bytes in.
    for (size_t at = 0; at < descriptors.size(); at += DESCRIPTOR_SIZE)
        descriptors.replace(at + 16, 8, zeros(8));
    return descriptors;
}

}  // namespace

bytes make_tree(const char* model, const char* bootargs, size_t ballast) {
    bytes buffer = zeros(PAGE + ballast);
    void* tree = buffer.data();
    // The calls have a fixed order: the reservations end before the first node, and a node's
    // properties come before its children.
    fdt_create(tree, buffer.size());
    fdt_add_reservemap_entry(tree, RAM, PAGE);
    fdt_add_reservemap_entry(tree, RAM + MIB, PAGE);
    fdt_finish_reservemap(tree);
    fdt_begin_node(tree, "");
    fdt_property_string(tree, "model", model);
    fdt_property(tree, "ballast", zeros(ballast).data(), ballast);
    if (bootargs != nullptr) {
        fdt_begin_node(tree, "chosen");
        fdt_property_string(tree, "bootargs", bootargs);
        // This is 32 bits wide, while expect_valid_handover looks for 64, so the stub has to
        // replace a stale value of another length.
        fdt_property_u32(tree, "korvu,uefi-mmap-start", 1);
        fdt_end_node(tree);
    }
    fdt_end_node(tree);
    EXPECT_EQ(fdt_finish(tree), 0);
    return buffer.substr(0, fdt_totalsize(tree));
}

bytes c_string(const std::string& text) {
    return text + '\0';
}

bytes kernel_property(const char* node, const char* name) {
    const void* tree = pointer_to(firmware->kernel.tree_address);
    int length;
    // A missing node gives a negative offset, for which fdt_getprop returns null as it does for a
    // missing property.
    const void* value = fdt_getprop(tree, fdt_path_offset(tree, node), name, &length);
    return value != nullptr ? bytes_at(address_of(value), length) : bytes();
}

void expect_valid_handover() {
    const pretend_firmware& fw = *firmware;
    ASSERT_EQ(fw.memory.pages.at(fw.kernel.tree_address), fw.kernel.tree_address + 2 * MIB);
    const void* tree = pointer_to(fw.kernel.tree_address);
    ASSERT_EQ(fdt_check_full(tree, fw.kernel.tree_size), 0);
    // The strings are the last block, so a tree without slack ends where they do.
    EXPECT_EQ(fw.kernel.tree_size, fdt_off_dt_strings(tree) + fdt_size_dt_strings(tree));
    // The reservations that make_tree writes must be gone.
    EXPECT_EQ(fdt_num_mem_rsv(tree), 0);

    const bytes map = fw.memory.descriptors();
    const uint32_t map_start = fw.tables.address(guid::MEMORY_MAP) + 24;
    EXPECT_EQ(kernel_property("/chosen", "korvu,uefi-system-table"), be64(address_of(&fw.system)));
    EXPECT_EQ(kernel_property("/chosen", "korvu,uefi-mmap-start"), be64(map_start));
    EXPECT_EQ(kernel_property("/chosen", "korvu,uefi-mmap-size"), be32(map.size()));
    EXPECT_EQ(kernel_property("/chosen", "korvu,uefi-mmap-desc-size"), be32(DESCRIPTOR_SIZE));
    EXPECT_EQ(kernel_property("/chosen", "korvu,uefi-mmap-desc-ver"), be32(DESCRIPTOR_VERSION));
    EXPECT_EQ(without_virtual_addresses(bytes_at(map_start, map.size())), map);
}
