#include "efi_stub/text/words.h"

#include <string.h>

#include "efi_stub/text/char_class.h"

char* split_next_argument(char* text, char*& parameter, char*& value) {
    bool has_opening_quote = *text == '"';
    parameter = has_opening_quote ? text + 1 : text;
    value = nullptr;

    char* end = parameter;
    for (bool quoted = has_opening_quote; *end != '\0' && (quoted || !is_white_space(*end));
         end++) {
        if (*end == '"') {
            quoted = !quoted;
        } else if (*end == '=' && end != parameter && value == nullptr) {
            *end = '\0';
            value = end + 1;
        }
    }

    if (value != nullptr && *value == '"') {
        value++;
        has_opening_quote = true;
    }
    if (has_opening_quote && end != parameter && end[-1] == '"')
        end[-1] = '\0';
    if (*end != '\0')
        *end++ = '\0';
    return skip_white_space(end);
}

char* skip_white_space(char* text) {
    while (is_white_space(*text))
        text++;
    return text;
}

bool has_prefix(const char* text, const char* prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

bool take(const char*& text, char wanted) {
    if (*text != wanted)
        return false;
    text++;
    return true;
}

bool take(const char*& text, const char* wanted) {
    if (!has_prefix(text, wanted))
        return false;
    text += strlen(wanted);
    return true;
}

bool item_is(const char* item, const char* word) {
    return take(item, word) && is_item_end(*item);
}

const char* next_item(const char* item) {
    while (!is_item_end(*item))
        item++;
    return *item == ',' ? item + 1 : item;
}

bool option_list_has(const char* list, const char* word) {
    for (const char* item = list; *item != '\0'; item = next_item(item)) {
        if (item_is(item, word))
            return true;
    }
    return false;
}
