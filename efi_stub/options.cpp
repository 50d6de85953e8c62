#include "efi_stub/options.h"

#include <string.h>

#include "efi_stub/command_line.h"
#include "efi_stub/console.h"
#include "efi_stub/firmware.h"
#include "efi_stub/graphics/video_request.h"
#include "efi_stub/text/words.h"

option_flags stub_option_flags;
bool no_kaslr = true;

namespace {

bool equals(const char* text, const char* word) {
    return strcmp(text, word) == 0;
}

void apply_efi_items(const char* list) {
    option_flags& flags = stub_option_flags;
    flags.no_chunk = option_list_has(list, "nochunk");
    if (option_list_has(list, "novamap"))
        flags.no_vamap = true;
    flags.efi_cleared_flag = false;
    if (option_list_has(list, "disable_early_pci_dma"))
        flags.disable_pci_dma = true;
    if (option_list_has(list, "no_disable_early_pci_dma"))
        flags.disable_pci_dma = false;
    if (option_list_has(list, "debug"))
        console_level = CONSOLE_LEVEL_DEBUG;
}

void apply_option(const char* parameter, const char* value) {
    if (equals(parameter, "nokaslr"))
        no_kaslr = true;
    else if (equals(parameter, "quiet"))
        console_level = CONSOLE_LEVEL_QUIET;
    else if (equals(parameter, "noinitrd"))
        stub_option_flags.no_initrd = true;
    else if (equals(parameter, "efi") && value != nullptr)
        apply_efi_items(value);
    else if (equals(parameter, "video") && value != nullptr && take(value, "efifb:"))
        parse_video_request(value);
}

}  // namespace

efi_status parse_options(const char* line) {
    if (line == nullptr)
        return EFI_SUCCESS;

    // Splitting writes into the text, and the kernel is to get the line as it was.
    const uint32_t length = strnlen(line, MAX_COMMAND_LINE_LENGTH);
    char* copy;
    const efi_status status = allocate_pool(EfiLoaderData, length + 1, copy);
    if (status != EFI_SUCCESS)
        return status;
    memcpy(copy, line, length);
    copy[length] = '\0';

    for (char* next = skip_white_space(copy); *next != '\0';) {
        char* parameter;
        char* value;
        next = split_next_argument(next, parameter, value);
        if (equals(parameter, "--") && value == nullptr)
            break;
        apply_option(parameter, value);
    }
    free_pool(copy);
    return EFI_SUCCESS;
}

bool is_efi_cleared_flag_clear() {
    return !stub_option_flags.efi_cleared_flag;
}
