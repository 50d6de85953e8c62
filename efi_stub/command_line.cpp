#include "efi_stub/command_line.h"

#include "efi_stub/address.h"
#include "efi_stub/console.h"
#include "efi_stub/firmware.h"
#include "efi_stub/text/char_class.h"
#include "efi_stub/text/format.h"
#include "efi_stub/text/unicode.h"
#include "efi_stub/tpm_measure.h"

namespace {

// How many bytes of UTF-8 to keep.
uint32_t line_length(const char16_t* next, const char16_t* end) {
    uint32_t length = 0;
    uint32_t whole_words = 0;
    bool quoted = false;
    while (next != end && *next != '\0' && *next != '\n') {
        const char16_t unit = *next++;
        if (unit == '"')
            quoted = !quoted;
        else if (!quoted && unit < 0x80 && is_white_space(static_cast<char>(unit)))
            whole_words = length;

        // Half a pair at the very end is dropped, lest the formatter look for the other half.
        if (is_high_surrogate(unit) && next == end)
            break;
        const bool paired = is_high_surrogate(unit) && is_low_surrogate(*next);
        if (paired)
            next++;
        length += utf8_length(paired ? FIRST_PAIRED : unit);

        if (length > MAX_COMMAND_LINE_LENGTH) {
            log_error("ERROR: Command line is too long: truncated to %d bytes\n", whole_words);
            return whole_words;
        }
    }
    return length;
}

}  // namespace

char* convert_load_options(const efi_loaded_image_protocol& image, uint32_t& size) {
    const char16_t* options = image.LoadOptions;
    const uint32_t options_size = load_options_size(image);
    if (options_size != 0)
        (void)measure_tagged_event(address_of(options), options_size, TAGGED_EVENT_LOAD_OPTIONS);

    const uint32_t length = line_length(options, options + options_size / sizeof(char16_t));
    char* line;
    if (allocate_pool(EfiLoaderData, length + 1, line) != EFI_SUCCESS)
        return nullptr;
    size = length + 1;
    stub_snprintf(line, size, "%.*ls", length, options);
    return line;
}
