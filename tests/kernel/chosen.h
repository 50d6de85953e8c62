#pragma once

#include <stdint.h>

// The value of a property of a device tree's /chosen node, or null.
const uint8_t* chosen_property(const uint8_t* tree, const char* name);
