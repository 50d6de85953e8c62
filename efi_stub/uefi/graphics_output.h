#pragma once

#include "efi_stub/uefi/types.h"

inline constexpr efi_guid EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID =
    make_guid(0x9042a9de, 0x23dc, 0x4a38, 0x96fb, 0x7aded080516a);

enum efi_pixel_format : int32_t {
    PixelRedGreenBlueReserved8BitPerColor = 0,
    PixelBlueGreenRedReserved8BitPerColor = 1,
    PixelBitMask = 2,
    PixelBltOnly = 3,  // no frame buffer
    PixelFormatMax = 4,
};

struct efi_pixel_bitmask {
    uint32_t RedMask;
    uint32_t GreenMask;
    uint32_t BlueMask;
    uint32_t ReservedMask;
};

struct efi_graphics_mode_information {
    uint32_t Version;
    uint32_t HorizontalResolution;
    uint32_t VerticalResolution;
    efi_pixel_format PixelFormat;
    efi_pixel_bitmask PixelInformation;  // for PixelBitMask only
    uint32_t PixelsPerScanLine;
};
static_assert(sizeof(efi_graphics_mode_information) == 36);

struct efi_graphics_output_mode {
    uint32_t MaxMode;  // the number of modes
    uint32_t Mode;
    efi_graphics_mode_information* Info;
    uint32_t SizeOfInfo;
    uint64_t FrameBufferBase;
};
ASSERT_OFFSET(efi_graphics_output_mode, FrameBufferBase, 0x10);

struct efi_graphics_output_protocol {
    static constexpr const efi_guid& GUID = EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID;

    efi_status (*QueryMode)(efi_graphics_output_protocol*, uint32_t mode, uint32_t* size,
                            efi_graphics_mode_information** info);  // the caller frees it
    efi_status (*SetMode)(efi_graphics_output_protocol*, uint32_t mode);
    void* Blt;
    efi_graphics_output_mode* Mode;
};
ASSERT_OFFSET(efi_graphics_output_protocol, Mode, 0x0c);
