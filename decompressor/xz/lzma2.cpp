#include "decompressor/xz/lzma2.h"

#include <string.h>

#include "lib/bytes.h"

// The SDK exports this for LZMA2 layers, but leaves it out of its header.
extern "C" void LzmaDec_InitDicAndState(CLzmaDec* lzma, Bool init_dictionary, Bool init_state);

namespace {

// The byte that opens a chunk. Of the LZMA kinds, each does what the one before it does, and more;
// their low five bits are the top of the unpacked size.
enum : uint8_t {
    END_OF_CHUNKS = 0x00,
    STORED_NEW_DICTIONARY = 0x01,
    STORED = 0x02,
    LZMA = 0x80,
    LZMA_NEW_STATE = 0xa0,
    LZMA_NEW_PROPERTIES = 0xc0,
    LZMA_NEW_DICTIONARY = 0xe0,
};
constexpr uint8_t SIZE_BITS = 0x1f;

// The dictionary is the output from here on, so it never wraps.
void start_dictionary(CLzmaDec& lzma, const xz_buf& output) {
    lzma.dic = output.out + output.out_pos;
    lzma.dicBufSize = output.out_size - output.out_pos;
    LzmaDec_Init(&lzma);
}

bool read_properties(CLzmaDec& lzma, xz_input& input) {
    const uint8_t* byte = take(input, 1);
    if (byte == nullptr)
        return false;
    lzma.prop.lc = *byte % 9U;
    lzma.prop.lp = *byte / 9U % 5;
    lzma.prop.pb = *byte / 9U / 5;
    return lzma.prop.pb <= 4 && lzma.prop.lc + lzma.prop.lp <= LZMA2_MAX_LITERAL_BITS;
}

bool copy_stored_chunk(CLzmaDec& lzma, uint32_t size, xz_input& input) {
    const uint8_t* data = take(input, size);
    if (data == nullptr)
        return false;
    memcpy(lzma.dic + lzma.dicPos, data, size);

    // Later matches may reach into these bytes, so keep the SDK's books as it would have.
    lzma.dicPos += size;
    lzma.processedPos += size;
    if (lzma.processedPos >= lzma.prop.dicSize)
        lzma.checkDicSize = lzma.prop.dicSize;
    return true;
}

bool decode_lzma_chunk(CLzmaDec& lzma, uint8_t control, uint32_t size, xz_input& input) {
    const uint8_t* size_field = take(input, 2);
    if (size_field == nullptr)
        return false;
    if (control >= LZMA_NEW_PROPERTIES && !read_properties(lzma, input))
        return false;
    const SizeT packed_size = load_be16(size_field) + 1;
    const uint8_t* data = take(input, packed_size);
    if (data == nullptr)
        return false;

    // A chunk has no end mark. It must run out of input, of output and of range code at once.
    LzmaDec_InitDicAndState(&lzma, False, control >= LZMA_NEW_STATE ? True : False);
    SizeT used = packed_size;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    const SRes result =
        LzmaDec_DecodeToDic(&lzma, lzma.dicPos + size, data, &used, LZMA_FINISH_ANY, &status);
    return result == SZ_OK && status == LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK &&
           used == packed_size;
}

}  // namespace

xz_ret decode_lzma2(lzma2_decoder& decoder, uint32_t dictionary_size, xz_input& input,
                    xz_buf& output) {
    CLzmaDec& lzma = decoder.lzma;
    lzma.probs = decoder.probabilities;
    lzma.prop.dicSize = dictionary_size;
    bool has_dictionary = false;
    bool has_properties = false;

    while (const uint8_t* control_byte = take(input, 1)) {
        const uint8_t control = *control_byte;
        if (control == END_OF_CHUNKS)
            return XZ_OK;

        if (control == STORED_NEW_DICTIONARY || control >= LZMA_NEW_DICTIONARY) {
            start_dictionary(lzma, output);
            has_dictionary = true;
            has_properties = false;
        }
        has_properties |= control >= LZMA_NEW_PROPERTIES;
        const bool coded = control >= LZMA;
        const bool allowed = has_dictionary && (coded ? has_properties : control <= STORED);
        const uint8_t* size_field = take(input, 2);
        if (!allowed || size_field == nullptr)
            return XZ_DATA_ERROR;

        const uint32_t size = ((coded ? control & SIZE_BITS : 0) << 16) + load_be16(size_field) + 1;
        if (size > output.out_size - output.out_pos)
            return XZ_BUF_ERROR;
        const bool intact = coded ? decode_lzma_chunk(lzma, control, size, input)
                                  : copy_stored_chunk(lzma, size, input);
        if (!intact)
            return XZ_DATA_ERROR;
        output.out_pos += size;
    }
    return XZ_DATA_ERROR;
}
