// Reading numbers from text. They wrap on overflow, and no digits read as 0.
// Where `end` is not null, it receives the first position that was not read.
#pragma once

#include <stdint.h>

// `base` is 8, 10 or 16; or 0, to go by the number's prefix as C does.
uint64_t parse_unsigned(const char* text, const char** end, uint32_t base);

// The same, after an optional '-'.
int32_t parse_signed(const char* text, const char** end, uint32_t base);

// A number with an optional K, M, G, T, P or E, in either case, for a power of 1024.
uint64_t parse_size(const char* text, const char** end);

enum int_item_result {
    INT_ITEM_NONE = 0,
    INT_ITEM_LAST = 1,
    INT_ITEM_MORE = 2,   // a comma followed, and has been passed
    INT_ITEM_RANGE = 3,  // a '-' follows
};

// Reads one number of a list and moves `text` past it. `text` and `value` may be null.
int_item_result parse_int_item(const char*& text, int32_t* value);

// Reads a list such as "1-3,7" into values[1] to values[capacity - 1] and its length into
// values[0]. A range that runs past the array is counted whole. A capacity of 0 only counts.
// Returns where reading stopped.
const char* parse_int_list(const char* text, uint32_t capacity, int32_t* values);
