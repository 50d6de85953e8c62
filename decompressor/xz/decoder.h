// Decodes one stream of the .xz file format in a single call, straight into its final place.
//
// The output doubles as the dictionary, so the working memory is small whatever dictionary size
// the stream names. A stream may have any number of blocks, each LZMA2 alone or behind the ARM
// branch filter, and a CRC-32 check or none. Whatever follows its footer is ignored.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum xz_mode { XZ_SINGLE };

enum xz_ret {
    XZ_OK = 0,                 // so far, so good: never the result of a whole stream
    XZ_STREAM_END = 1,         // decoded and verified
    XZ_UNSUPPORTED_CHECK = 2,  // never from this decoder, which skips no check
    XZ_MEM_ERROR = 3,          // the heap is too small
    XZ_MEMLIMIT_ERROR = 4,     // never from this decoder, which allocates no dictionary
    XZ_FORMAT_ERROR = 5,       // not an XZ stream
    XZ_OPTIONS_ERROR = 6,      // a check, filter or flag that this decoder lacks
    XZ_DATA_ERROR = 7,         // damaged or cut short
    XZ_BUF_ERROR = 8,          // longer than the room for output
};

struct xz_buf {
    const uint8_t* in;
    size_t in_pos;
    size_t in_size;
    uint8_t* out;
    size_t out_pos;
    size_t out_size;
};

struct xz_dec;

// Takes a decoder from heap_alloc, or returns null. There is no dictionary for `dict_max` to limit.
[[nodiscard]] xz_dec* xz_dec_init(xz_mode mode, uint32_t dict_max);

// Needs xz_crc32_init. On XZ_STREAM_END both positions have moved past the stream.
[[nodiscard]] xz_ret xz_dec_run(xz_dec* decoder, xz_buf* buffers);

void xz_dec_end(xz_dec* decoder);
