// Our decoder, and liblzma to judge it.
#pragma once

#include <gtest/gtest.h>

#include "decompressor/xz/decoder.h"
#include "tests/decompressor/xz/streams.h"

template <typename Result>
struct decoded {
    Result result;
    size_t input_used;
    buffer output;
};

// Input, output and heap have no slack, so ASan sees any step outside them.
decoded<xz_ret> decode(const buffer& packed, size_t room);

// Gives LZMA_MEMLIMIT_ERROR in place of allocating a huge dictionary.
decoded<lzma_ret> liblzma_decode(const buffer& packed, size_t room);

// Both decoders refuse the stream, or both make the same of it. Ours alone may plead that it
// lacks a check or a filter.
testing::AssertionResult decoders_agree(const buffer& packed, size_t room);
