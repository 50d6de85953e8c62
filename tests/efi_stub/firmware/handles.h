// Handles, and the services that find their protocols.
#pragma once

#include <list>
#include <map>

#include "efi_stub/uefi/boot_services.h"
#include "tests/efi_stub/firmware/bytes.h"

// An efi_handle points at one of these.
struct pretend_handle {
    std::map<std::string, void*> protocols;  // by GUID
    bytes path;                              // without the end node
};

struct pretend_handles {
    explicit pretend_handles(efi_boot_services& services);

    pretend_handle& add(const char* guid, void* protocol, const bytes& path = {});

    std::list<pretend_handle> all;
};

bytes path_node(uint8_t type, uint8_t subtype, const bytes& data);

inline const bytes END_NODE = path_node(0x7f, 0xff, {});
