#include "decompressor/xz_unpack.h"

#include "decompressor/xz/crc32.h"
#include "decompressor/xz/decoder.h"
#include "lib/bytes.h"

namespace {

xz_ret decode(xz_buf& buffers) {
    xz_crc32_init();
    xz_dec* decoder = xz_dec_init(XZ_SINGLE, 0);
    if (decoder == nullptr)
        return XZ_MEM_ERROR;
    const xz_ret result = xz_dec_run(decoder, &buffers);
    xz_dec_end(decoder);
    return result;
}

const char* message_for(xz_ret failure) {
    switch (failure) {
    case XZ_MEM_ERROR:
        return "XZ decompressor ran out of memory";
    case XZ_FORMAT_ERROR:
        return "Input is not in the XZ format (wrong magic bytes)";
    case XZ_OPTIONS_ERROR:
        return "Input was encoded with settings that are not supported by this XZ decoder";
    case XZ_DATA_ERROR:
    case XZ_BUF_ERROR:
        return "XZ-compressed data is corrupt";
    default:
        return "Bug in the XZ decompressor";
    }
}

}  // namespace

int32_t xz_unpack_buffer(const uint8_t* input, int32_t length, uint8_t* output,
                         void (*report_error)(const char* message)) {
    // The start-up code cleared the way for as many bytes as the trailer states, and no more.
    const uint32_t room = load_le32(input + length - sizeof(uint32_t));
    xz_buf buffers = {
        .in = input,
        .in_pos = 0,
        .in_size = static_cast<size_t>(length),
        .out = output,
        .out_pos = 0,
        .out_size = room,
    };

    const xz_ret result = decode(buffers);
    if (result == XZ_STREAM_END)
        return 0;
    report_error(message_for(result));
    return -1;
}
