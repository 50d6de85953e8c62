// What video=efifb: asks for.
#pragma once

#include <stdint.h>

enum video_request_kind : uint32_t {
    VIDEO_REQUEST_NONE = 0,
    VIDEO_REQUEST_MODE = 1,        // mode=NUMBER
    VIDEO_REQUEST_RESOLUTION = 2,  // WIDTHxHEIGHT, then perhaps -rgb, -bgr or -DEPTH
    VIDEO_REQUEST_AUTO = 3,        // auto
    VIDEO_REQUEST_LIST = 4,        // list
};

constexpr int32_t ANY_PIXEL_FORMAT = -1;
constexpr uint8_t ANY_DEPTH = 0;

struct video_request_record {
    video_request_kind kind;
    uint32_t mode_or_width;
    uint32_t height;
    int32_t pixel_format;
    uint8_t depth;
};

extern video_request_record video_request;

// Takes a list of requests, separated by commas. The last valid one counts.
void parse_video_request(const char* text);
