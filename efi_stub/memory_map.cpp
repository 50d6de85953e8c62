#include "efi_stub/memory_map.h"

#include "efi_stub/firmware.h"

// Allocating the record changes the map, and so may the firmware before the record is read again.
constexpr uint32_t SPARE_DESCRIPTORS = 32;

efi_status probe_memory_map(memory_map_shape& shape) {
    shape.map_size = 0;
    uint32_t key;
    const efi_status status = boot_services().GetMemoryMap(&shape.map_size, nullptr, &key,
                                                           &shape.desc_size, &shape.desc_version);
    return status == EFI_BUFFER_TOO_SMALL ? EFI_SUCCESS : EFI_LOAD_ERROR;
}

efi_status read_memory_map(memory_map_record& map) {
    map.map_size = map.buffer_size;
    return boot_services().GetMemoryMap(&map.map_size, map.descriptors, &map.map_key,
                                        &map.desc_size, &map.desc_version);
}

efi_status snapshot_memory_map(memory_map_record*& map, bool install) {
    memory_map_shape shape;
    efi_status status = probe_memory_map(shape);
    if (status != EFI_SUCCESS)
        return status;

    const uint32_t room = shape.map_size + SPARE_DESCRIPTORS * shape.desc_size;
    const efi_memory_type type = install ? EfiACPIReclaimMemory : EfiLoaderData;
    memory_map_record* record;
    status = allocate_pool(type, sizeof(*record) + room, record);
    if (status != EFI_SUCCESS)
        return status;
    record->buffer_size = room;

    // Installing may allocate too, so it comes before the read.
    if (install)
        status = install_table(record);
    const bool installed = install && status == EFI_SUCCESS;
    if (status == EFI_SUCCESS)
        status = read_memory_map(*record);

    if (status == EFI_SUCCESS)
        map = record;
    else if (installed)
        remove_and_free_table(record);
    else
        free_pool(record);
    return status;
}
