// Device paths, and the protocol that reads their text form.
#pragma once

#include "efi_stub/uefi/types.h"

constexpr uint8_t MEDIA_DEVICE_PATH = 0x04;
constexpr uint8_t MEDIA_VENDOR_DP = 0x03;
constexpr uint8_t MEDIA_FILEPATH_DP = 0x04;

constexpr uint8_t END_DEVICE_PATH_TYPE = 0x7f;
constexpr uint8_t END_ENTIRE_DEVICE_PATH_SUBTYPE = 0xff;

// The head of a node, which may lie at any address.
struct efi_device_path {
    uint8_t Type;
    uint8_t SubType;
    uint8_t Length[2];  // of the whole node
};
static_assert(sizeof(efi_device_path) == 4);

inline constexpr efi_guid EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL_GUID =
    make_guid(0x05c99a21, 0xc70f, 0x4ad2, 0x8a5f, 0x35df3343f51e);

struct efi_device_path_from_text_protocol {
    static constexpr const efi_guid& GUID = EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL_GUID;

    void* ConvertTextToDeviceNode;
    efi_device_path* (*ConvertTextToDevicePath)(const char16_t* text);  // the caller frees it
};
ASSERT_OFFSET(efi_device_path_from_text_protocol, ConvertTextToDevicePath, 4);
