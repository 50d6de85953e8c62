#include "decompressor/heap.h"

#include <gtest/gtest.h>

#include "image/address_table.h"
#include "tests/decompressor/pretend_heap.h"

namespace {

constexpr int32_t HEAP_SIZE = 64;

struct Heap : testing::Test {
    pretend_heap heap{HEAP_SIZE};
    uint8_t* const start = heap.memory.data();
};

TEST_F(Heap, BlocksAreAlignedAndDoNotOverlap) {
    global_offset_table.heap_start += 4;  // a word is all that the image's load address promises
    EXPECT_EQ(heap_alloc(1), start + 8);
    EXPECT_EQ(heap_alloc(8), start + 16);
    EXPECT_EQ(heap_alloc(9), start + 24);
    EXPECT_EQ(heap_alloc(0), start + 40);
}

TEST_F(Heap, ABlockMustEndBelowTheEndOfTheHeap) {
    void* largest = heap_alloc(HEAP_SIZE - 1);
    EXPECT_EQ(largest, start);
    heap_release(largest);
    EXPECT_EQ(heap_alloc(HEAP_SIZE), nullptr);
}

TEST_F(Heap, AnEndOfZeroIsTheTopOfTheAddressSpace) {
    global_offset_table.heap_end = 0;
    EXPECT_EQ(heap_alloc(8), start);
}

TEST_F(Heap, ANegativeSizeDoesNotMoveBackOverALiveBlock) {
    EXPECT_EQ(heap_alloc(16), start);
    EXPECT_EQ(heap_alloc(-8), nullptr);
    EXPECT_EQ(heap_alloc(8), start + 16);
}

TEST_F(Heap, MemoryComesBackOnlyWithTheLastBlock) {
    void* first = heap_alloc(8);
    void* empty = heap_alloc(0);
    heap_release(first);
    void* second = heap_alloc(8);
    EXPECT_EQ(second, start + 8);

    EXPECT_EQ(heap_alloc(HEAP_SIZE), nullptr);  // no block, so nothing to wait for
    heap_release(second);
    heap_release(empty);
    EXPECT_EQ(heap_alloc(8), start);
}

}  // namespace
