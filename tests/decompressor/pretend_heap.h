#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

// Points the address table at a heap as the start-up code leaves it: unused, and full of rubbish.
struct pretend_heap {
    explicit pretend_heap(size_t size);

    std::vector<uint8_t> memory;
};
