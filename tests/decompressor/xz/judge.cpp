/*
 * Runs a stream through the decoder under test and through liblzma, and compares what they make of
 * it. Both wrappers take the packed bytes and the room for output, and return the result code, the
 * input consumed and the output cut to what was written. decoders_agree calls the two with the
 * same arguments and turns any difference that matters into a test failure.
 */
#include "tests/decompressor/xz/judge.h"

#include "decompressor/xz/crc32.h"
#include "decompressor/xz/lzma2.h"
#include "tests/decompressor/pretend_heap.h"

decoded<xz_ret> decode(const buffer& packed, size_t room) {
    const pretend_heap heap(sizeof(lzma2_decoder) + 1);  // the last byte is never given out
    const buffer input = packed;                         // a copy has no spare capacity
    buffer output(room, 0xa5);
    xz_buf buffers = {input.data(), 0, input.size(), output.data(), 0, room};

    xz_crc32_init();
    xz_dec* decoder = xz_dec_init(XZ_SINGLE, 0);
    const xz_ret result = xz_dec_run(decoder, &buffers);
    xz_dec_end(decoder);
    output.resize(buffers.out_pos);
    return {result, buffers.in_pos, output};
}

decoded<lzma_ret> liblzma_decode(const buffer& packed, size_t room) {
    buffer output(room + 1);  // never null
    lzma_stream decoder = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_stream_decoder(&decoder, /*memlimit=*/16 << 20, /*flags=*/0), LZMA_OK);
    decoder.next_in = packed.data();
    decoder.avail_in = packed.size();
    decoder.next_out = output.data();
    // The spare byte is not offered to liblzma, so both decoders have the same room.
    decoder.avail_out = room;
    const lzma_ret result = lzma_code(&decoder, LZMA_FINISH);
    lzma_end(&decoder);
    output.resize(decoder.total_out);
    return {result, decoder.total_in, output};
}

testing::AssertionResult decoders_agree(const buffer& packed, size_t room) {
    const auto ours = decode(packed, room);
    const auto theirs = liblzma_decode(packed, room);
    // Neither code says whether the data is valid: one means a feature that ours lacks, the other
    // a dictionary above liblzma's 16 MiB limit here. There is nothing to compare then.
    if (ours.result == XZ_OPTIONS_ERROR || theirs.result == LZMA_MEMLIMIT_ERROR)
        return testing::AssertionSuccess();

    const bool accepted = ours.result == XZ_STREAM_END;
    if (accepted != (theirs.result == LZMA_STREAM_END))
        return testing::AssertionFailure()
               << "xz_ret is " << ours.result << " but lzma_ret is " << theirs.result;
    if (accepted && (ours.output != theirs.output || ours.input_used != theirs.input_used))
        return testing::AssertionFailure() << "both accept the stream, with different results";
    return testing::AssertionSuccess();
}
