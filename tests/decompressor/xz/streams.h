// XZ streams to test with. liblzma does the packing, but the container is put together here, so
// that a test can spoil one part of a stream and have all the others agree with it.
#pragma once

#include <lzma.h>

#include <vector>

using buffer = std::vector<uint8_t>;

buffer operator+(buffer front, const buffer& back);
void append_le32(buffer& to, uint32_t value);

// Packs well, and has calls for the ARM filter to work on.
buffer arm_code(size_t size);
// Does not pack, so the encoder stores it.
buffer noise(size_t size);

// A run of data that starts a chunk of its own. The defaults are those of `xz`.
struct piece {
    buffer data;
    uint32_t lc = 3;
    uint32_t lp = 0;
    uint32_t pb = 2;
    bool new_dictionary = false;
};

struct block_options {
    bool arm_filter = false;  // for a block of one piece
    bool packed_size = false;
    bool unpacked_size = false;
    uint32_t dictionary_size = 64 << 10;
};

struct block {
    buffer header;  // from the flags to the last filter: no size byte, padding or CRC
    buffer chunks;
    buffer unpacked;
};

block make_block(const std::vector<piece>& pieces, const block_options& options = {});
block make_block(const buffer& data, const block_options& options = {});

// The CRC at offset `at` covers the bytes from `start` to `end`.
struct crc_field {
    size_t at;
    size_t start;
    size_t end;
};

struct stream {
    buffer packed;
    buffer unpacked;
    std::vector<crc_field> crcs;  // of the headers, the index and the footer
};

// `check` is CRC-32 or none.
stream make_stream(const std::vector<block>& blocks, lzma_check check = LZMA_CHECK_CRC32);

// Makes the container's CRCs right again, so that damage under them reaches the parser.
void mend_crcs(stream& damaged);

// A stream that is liblzma's work alone, with any filters and any check.
buffer liblzma_encode(const buffer& data, std::vector<lzma_filter> filters, lzma_check check);
lzma_filter lzma2_filter();
