// LZMA2: a sequence of chunks, each stored or LZMA-coded. The LZMA SDK decodes the coded ones.
#pragma once

#include <LzmaDec.h>

#include "decompressor/xz/decoder.h"
#include "decompressor/xz/input.h"

constexpr uint32_t LZMA2_MAX_LITERAL_BITS = 4;  // lc + lp

struct lzma2_decoder {
    CLzmaDec lzma;
    // The SDK's own formula, for the largest model that LZMA2 allows.
    CLzmaProb probabilities[1846 + (768 << LZMA2_MAX_LITERAL_BITS)];
};

// Decodes the chunks of one block, end marker included, and moves `output.out_pos` past them.
[[nodiscard]] xz_ret decode_lzma2(lzma2_decoder& decoder, uint32_t dictionary_size, xz_input& input,
                                  xz_buf& output);
