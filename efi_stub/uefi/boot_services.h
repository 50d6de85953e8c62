#pragma once

#include "efi_stub/uefi/device_path.h"
#include "efi_stub/uefi/memory.h"

enum efi_allocate_type : uint32_t { AllocateMaxAddress = 1, AllocateAddress = 2 };
enum efi_locate_search_type : uint32_t { ByProtocol = 2 };
enum efi_timer_delay : uint32_t { TimerRelative = 2 };

constexpr uint32_t EVT_TIMER = 0x80000000;

struct efi_boot_services {
    efi_table_header Hdr;
    void* RaiseTPL;
    void* RestoreTPL;
    efi_status (*AllocatePages)(efi_allocate_type, efi_memory_type, uint32_t pages,
                                uint64_t* address);
    efi_status (*FreePages)(uint64_t address, uint32_t pages);
    efi_status (*GetMemoryMap)(uint32_t* map_size, void* map, uint32_t* map_key,
                               uint32_t* descriptor_size, uint32_t* descriptor_version);
    efi_status (*AllocatePool)(efi_memory_type, uint32_t size, void** block);
    efi_status (*FreePool)(void* block);
    efi_status (*CreateEvent)(uint32_t type, uint32_t notify_tpl, void* notify_function,
                              void* notify_context, efi_event* event);
    efi_status (*SetTimer)(efi_event, efi_timer_delay, uint64_t time_in_100_ns);
    efi_status (*WaitForEvent)(uint32_t count, const efi_event* events, uint32_t* signalled);
    void* SignalEvent;
    efi_status (*CloseEvent)(efi_event);
    void* CheckEvent;
    void* InstallProtocolInterface;
    void* ReinstallProtocolInterface;
    void* UninstallProtocolInterface;
    efi_status (*HandleProtocol)(efi_handle, const efi_guid* protocol, void** interface);
    void* Reserved;
    void* RegisterProtocolNotify;
    efi_status (*LocateHandle)(efi_locate_search_type, const efi_guid* protocol, void* search_key,
                               uint32_t* size, efi_handle* handles);
    efi_status (*LocateDevicePath)(const efi_guid* protocol, const efi_device_path** path,
                                   efi_handle* device);
    efi_status (*InstallConfigurationTable)(const efi_guid*, void* table);
    void* LoadImage;
    void* StartImage;
    void* Exit;
    void* UnloadImage;
    efi_status (*ExitBootServices)(efi_handle image, uint32_t map_key);
    void* GetNextMonotonicCount;
    efi_status (*Stall)(uint32_t microseconds);
    void* SetWatchdogTimer;
    void* ConnectController;
    efi_status (*DisconnectController)(efi_handle controller, efi_handle driver, efi_handle child);
    void* OpenProtocol;
    void* CloseProtocol;
    void* OpenProtocolInformation;
    void* ProtocolsPerHandle;
    void* LocateHandleBuffer;
    efi_status (*LocateProtocol)(const efi_guid* protocol, void* registration, void** interface);
};
ASSERT_OFFSET(efi_boot_services, AllocatePages, 0x20);
ASSERT_OFFSET(efi_boot_services, CloseEvent, 0x44);
ASSERT_OFFSET(efi_boot_services, HandleProtocol, 0x58);
ASSERT_OFFSET(efi_boot_services, InstallConfigurationTable, 0x6c);
ASSERT_OFFSET(efi_boot_services, ExitBootServices, 0x80);
ASSERT_OFFSET(efi_boot_services, Stall, 0x88);
ASSERT_OFFSET(efi_boot_services, DisconnectController, 0x94);
ASSERT_OFFSET(efi_boot_services, LocateProtocol, 0xac);
