#include "decompressor/xz/arm_filter.h"

#include "lib/bytes.h"

constexpr uint8_t BL_OPCODE = 0xeb;  // the top byte of an unconditional BL
constexpr size_t PC_READ_AHEAD = 8;

void undo_arm_filter(uint8_t* block, size_t size) {
    // Bytes, because a block after the first may start at any address.
    const uint8_t* end = block + size - size % 4;
    for (uint8_t* word = block; word != end; word += 4) {
        if (word[3] != BL_OPCODE)
            continue;
        const uint32_t distance = load_le32(word) - (word - block + PC_READ_AHEAD) / 4;
        word[0] = distance;
        word[1] = distance >> 8;
        word[2] = distance >> 16;
    }
}
