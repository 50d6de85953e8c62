// The processor's registers: all that the stub cannot do on another machine.
#pragma once

#include <stdint.h>

uint32_t read_cpsr();
uint32_t read_sctlr();
uint32_t read_hsctlr();  // only in HYP mode
uint32_t read_id_mmfr0();
