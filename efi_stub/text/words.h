// Taking a command line apart.
#pragma once

// Ends the word at `text` in place and returns the start of the next one, or the final NUL.
//
// A word is `parameter` or `parameter=value`; without an '=' the value is null. White space between
// double quotes belongs to the word. Quotes around the whole word or the whole value are removed.
char* split_next_argument(char* text, char*& parameter, char*& value);

char* skip_white_space(char* text);

bool has_prefix(const char* text, const char* prefix);

// Each steps over what is wanted, if that comes next.
bool take(const char*& text, char wanted);
bool take(const char*& text, const char* wanted);

// Lists of items, separated by commas.

inline bool is_item_end(char character) {
    return character == ',' || character == '\0';
}

// Whether the item at `item` is exactly this word.
bool item_is(const char* item, const char* word);

// The start of the following item, or the final NUL.
const char* next_item(const char* item);

bool option_list_has(const char* list, const char* word);
