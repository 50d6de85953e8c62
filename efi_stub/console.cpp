#include "efi_stub/console.h"

#include <bit>

#include "efi_stub/firmware.h"
#include "efi_stub/text/format.h"
#include "efi_stub/text/unicode.h"

int32_t console_level = CONSOLE_LEVEL_DEFAULT;

namespace {

constexpr char LEVEL_MARKER = '\001';
constexpr int32_t NO_LEVEL = -1;

constexpr uint32_t MESSAGE_ROOM = 256;
constexpr uint32_t PIECE_ROOM = 128;

int32_t take_level(const char*& format) {
    if (format[0] != LEVEL_MARKER)
        return NO_LEVEL;
    const char mark = format[1];
    const bool is_level = mark >= '0' && mark <= '7';
    if (is_level || mark == 'c')
        format += 2;
    return is_level ? mark - '0' : NO_LEVEL;
}

// Steps over one UTF-8 character, or else over one byte, and returns its value.
uint32_t take_code_point(const char*& text) {
    const uint8_t lead = *text++;
    const uint32_t length = std::countl_one(lead);
    if (length < 2 || length > 4)
        return lead;

    uint32_t code_point = lead & (0x7f >> length);
    for (uint32_t i = 0; i < length - 1; i++) {
        const uint8_t byte = text[i];
        if ((byte & ~UTF8_CONTINUATION_VALUE) != UTF8_CONTINUATION)
            return lead;
        code_point = code_point << UTF8_CONTINUATION_BITS | (byte & UTF8_CONTINUATION_VALUE);
    }
    if (code_point > LAST_CODE_POINT || is_surrogate(code_point) ||
        utf8_length(code_point) != length)
        return lead;
    text += length - 1;
    return code_point;
}

}  // namespace

int32_t log_printf(const char* format, ...) {
    const int32_t level = take_level(format);
    if (level >= console_level)
        return 0;
    if (level != NO_LEVEL)
        console_write_utf8("EFI stub: ");

    char message[MESSAGE_ROOM];
    va_list arguments;
    va_start(arguments, format);
    const uint32_t length = stub_vsnprintf(message, MESSAGE_ROOM, format, arguments);
    va_end(arguments);

    console_write_utf8(message);
    if (length < MESSAGE_ROOM)
        return length;
    console_write_utf8("[Message truncated]\n");
    return -1;
}

void console_write_utf8(const char* text) {
    char16_t piece[PIECE_ROOM];
    uint32_t count = 0;
    while (*text != '\0') {
        const uint32_t code_point = take_code_point(text);
        if (code_point == '\n')
            piece[count++] = '\r';
        if (code_point < FIRST_PAIRED) {
            piece[count++] = code_point;
        } else {
            piece[count++] = HIGH_SURROGATE + (code_point - FIRST_PAIRED) / SURROGATE_RANGE;
            piece[count++] = LOW_SURROGATE + code_point % SURROGATE_RANGE;
        }

        // The next character may take two units, and the NUL takes one.
        if (count + 3 > PIECE_ROOM || *text == '\0') {
            piece[count] = 0;
            (void)console_write_utf16(piece);
            count = 0;
        }
    }
}

efi_status console_write_utf16(const char16_t* text) {
    efi_simple_text_output_protocol* console = system_table_ptr->ConOut;
    return console->OutputString(console, text);
}
