// Damaged and cut streams. liblzma says which of them are still valid; the sanitizers watch.

#include <gtest/gtest.h>

#include <random>

#include "tests/decompressor/xz/judge.h"
#include "tests/decompressor/xz/streams.h"

namespace {

constexpr uint32_t SEED = 1;
constexpr int ROUNDS = 10'000;

// Without a check, nothing but the LZMA2 layer itself stands in the way of damaged data.
constexpr lzma_check CHECKS[] = {LZMA_CHECK_CRC32, LZMA_CHECK_NONE};

// Small, so that most damage hits structure, yet with every field and every kind of chunk.
std::vector<block> sample_blocks() {
    const buffer code = arm_code(41);
    const buffer twice = code + code;
    return {
        make_block(arm_code(130), {.arm_filter = true, .packed_size = true, .unpacked_size = true}),
        make_block({{twice}, {code}, {noise(5)}, {code}, {.data = code, .lc = 0, .lp = 2}}),
        make_block({piece{noise(6)}, piece{twice}}),
    };
}

// Overwrites, inserts or removes a byte. Small values mean the most in this format.
void damage(buffer& part, std::mt19937& random) {
    const auto at = part.begin() + random() % part.size();
    const uint8_t value = random() % 2 == 0 ? random() % 4 : random();
    switch (random() % 4) {
    case 0:
        part.insert(at, value);
        break;
    case 1:
        part.erase(at);
        break;
    default:
        *at = value;
    }
}

TEST(XzDamage, EveryCutIsRefused) {
    constexpr size_t magic_size = 6;
    for (const lzma_check check : CHECKS) {
        const stream whole = make_stream(sample_blocks(), check);
        for (size_t size = 0; size < whole.packed.size(); size++) {
            const buffer cut(whole.packed.begin(), whole.packed.begin() + size);
            ASSERT_EQ(decode(cut, whole.unpacked.size()).result,
                      size < magic_size ? XZ_FORMAT_ERROR : XZ_DATA_ERROR)
                << "check " << check << ", cut to " << size;
        }
    }
}

TEST(XzDamage, EveryFlippedBitIsJudgedAsLiblzmaJudgesIt) {
    for (const lzma_check check : CHECKS) {
        const stream whole = make_stream(sample_blocks(), check);
        const size_t room = whole.unpacked.size();
        ASSERT_EQ(decode(whole.packed, room).result, XZ_STREAM_END);

        for (size_t bit = 0; bit < whole.packed.size() * 8; bit++) {
            SCOPED_TRACE(testing::Message() << "check " << check << ", bit " << bit);
            stream damaged = whole;
            damaged.packed[bit / 8] ^= 1 << bit % 8;
            ASSERT_TRUE(decoders_agree(damaged.packed, room));
            mend_crcs(damaged);
            ASSERT_TRUE(decoders_agree(damaged.packed, room)) << "with the CRCs mended";
        }
    }
}

TEST(XzDamage, RandomDamageIsJudgedAsLiblzmaJudgesIt) {
    const std::vector<block> sample = sample_blocks();
    std::mt19937 random(SEED);
    for (int round = 0; round < ROUNDS; round++) {
        // First inside the blocks, so that the container is built to fit the damage.
        std::vector<block> blocks = sample;
        for (int hits = random() % 3; hits > 0; hits--) {
            block& victim = blocks[random() % blocks.size()];
            damage(random() % 4 == 0 ? victim.header : victim.chunks, random);
        }
        stream damaged = make_stream(blocks, CHECKS[round % 2]);

        for (int hits = random() % 3; hits > 0; hits--) {
            const size_t at = random() % damaged.packed.size();
            damaged.packed[at] = random();
        }
        mend_crcs(damaged);
        if (random() % 8 == 0)
            damage(damaged.packed, random);

        // Spare room lets a chunk that has grown get past the test for room.
        const size_t room = damaged.unpacked.size() + (random() % 2 == 0 ? 0 : 1000);
        ASSERT_TRUE(decoders_agree(damaged.packed, room)) << "round " << round;
    }
}

}  // namespace
