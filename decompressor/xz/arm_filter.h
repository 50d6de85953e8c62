#pragma once

#include <stddef.h>
#include <stdint.h>

// Undoes the ARM branch filter on the whole output of one block.
//
// The encoder turned the distance in every BL instruction into an absolute address, so that all
// calls to one function look alike and pack better.
void undo_arm_filter(uint8_t* block, size_t size);
