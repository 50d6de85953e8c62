/*
 * Tests xz_unpack_buffer with a payload laid out as a packed stream followed by its unpacked size
 * in four little-endian bytes. The fixture's unpack appends that trailer, sizes the output by it
 * and collects the error messages. A pretend_heap has to exist before unpack is called, since its
 * constructor sets the heap bounds in the address table, and the tests read the table afterwards
 * to see that nothing was left allocated.
 */
#include "decompressor/xz_unpack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "image/address_table.h"
#include "image/layout.h"
#include "tests/decompressor/pretend_heap.h"
#include "tests/decompressor/xz/streams.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Outside the fixture so that the error callback, a lambda that captures nothing, can reach it.
std::vector<std::string> messages;

struct XzUnpack : testing::Test {
    const buffer kernel = arm_code(5000);
    const buffer packed = make_stream({make_block(kernel, {.arm_filter = true})}).packed;
    buffer output;

    // The output is exactly as long as the trailer says, so ASan sees a write past that.
    int32_t unpack(buffer payload, uint32_t trailer) {
        append_le32(payload, trailer);
        output = buffer(trailer);
        messages.clear();
        // Each call has to build the CRC table for itself and cannot lean on one left by an
        // earlier test.
        std::ranges::fill(global_offset_table.crc32_table, 0);
        return xz_unpack_buffer(payload.data(), static_cast<int32_t>(payload.size()), output.data(),
                                [](const char* message) { messages.emplace_back(message); });
    }
};

TEST_F(XzUnpack, UnpacksInTheImagesHeapAndLeavesItEmpty) {
    const pretend_heap heap(UNPACK_HEAP_SIZE);
    EXPECT_EQ(unpack(packed, kernel.size()), 0);
    EXPECT_EQ(output, kernel);
    EXPECT_THAT(messages, IsEmpty());
    EXPECT_EQ(global_offset_table.heap_next, global_offset_table.heap_start);
}

TEST_F(XzUnpack, EachFailureIsReportedOnceInItsOwnWords) {
    buffer damaged = packed;
    // One flipped bit in the middle lands in the packed data, well away from the magic bytes, so
    // the format is still recognised.
    damaged[damaged.size() / 2] ^= 1;

    const struct {
        const char* name;
        buffer packed;
        size_t trailer;
        size_t heap_size;
        const char* message;
    } cases[] = {
        {"small heap", packed, kernel.size(), 1024, "XZ decompressor ran out of memory"},
        {"not packed", kernel, kernel.size(), UNPACK_HEAP_SIZE,
         "Input is not in the XZ format (wrong magic bytes)"},
        {"CRC-64", liblzma_encode(kernel, {lzma2_filter()}, LZMA_CHECK_CRC64), kernel.size(),
         UNPACK_HEAP_SIZE,
         "Input was encoded with settings that are not supported by this XZ decoder"},
        {"damaged", damaged, kernel.size(), UNPACK_HEAP_SIZE, "XZ-compressed data is corrupt"},
        {"longer than the trailer says", packed, kernel.size() - 1, UNPACK_HEAP_SIZE,
         "XZ-compressed data is corrupt"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh heap for each row, so that no row inherits what another has allocated.
        const pretend_heap heap(row.heap_size);
        EXPECT_EQ(unpack(row.packed, row.trailer), -1);
        EXPECT_THAT(messages, ElementsAre(row.message));
        EXPECT_EQ(global_offset_table.heap_live_count, 0);
    }
}

}  // namespace
