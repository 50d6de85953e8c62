// Names from the ARM Architecture Reference Manual, for assembly and C++ alike.
#pragma once

// Program status registers.
#define PSR_MODE_MASK       0x1f
#define PSR_MODE_PRIVILEGED 0x03  // user mode alone has neither bit
#define PSR_MODE_SVC        0x13
#define PSR_MODE_HYP        0x1a
#define PSR_F               (1 << 6)  // FIQ masked
#define PSR_I               (1 << 7)  // IRQ masked
#define PSR_A               (1 << 8)  // asynchronous aborts masked

// System control coprocessor registers, each as: opc1, CRn, CRm, opc2.
#define MIDR     0, 0, 0, 0
#define CTR      0, 0, 0, 1
#define MPIDR    0, 0, 0, 5
#define ID_PFR1  0, 0, 1, 1
#define ID_MMFR0 0, 0, 1, 4
#define ID_MMFR1 0, 0, 1, 5
#define SCTLR    0, 1, 0, 0
#define TTBR0    0, 2, 0, 0
#define TTBCR    0, 2, 0, 2
#define DACR     0, 3, 0, 0

// The virtualisation extension, and the HYP side of a GICv3.
#define VPIDR    4, 0, 0, 0
#define VMPIDR   4, 0, 0, 5
#define HSCTLR   4, 1, 0, 0
#define HCR      4, 1, 1, 0
#define HDCR     4, 1, 1, 1
#define HCPTR    4, 1, 1, 2
#define HSTR     4, 1, 1, 3
#define HVBAR    4, 12, 0, 0
#define ICC_HSRE 4, 12, 9, 5
#define ICH_HCR  4, 12, 11, 0

// The protection unit of ARMv4 and ARMv5 cores. A unified one has only the data registers.
#define MPU_DATA_CACHEABLE  0, 2, 0, 0
#define MPU_INSTR_CACHEABLE 0, 2, 0, 1
#define MPU_BUFFERABLE      0, 3, 0, 0
#define MPU_DATA_ACCESS     0, 5, 0, 0
#define MPU_INSTR_ACCESS    0, 5, 0, 1
#define MPU_DATA_REGION7    0, 6, 7, 0
#define MPU_INSTR_REGION7   0, 6, 7, 1

// Maintenance operations. Those that ARMv7 dropped are named after its pattern.
#define UCIALL   0, 7, 0, 0   // invalidate the unified cache
#define ICIALLU  0, 7, 5, 0   // invalidate the instruction cache
#define CP15ISB  0, 7, 5, 4   // instruction synchronization barrier
#define BPIALL   0, 7, 5, 6   // invalidate the branch predictor
#define DCIALL   0, 7, 6, 0   // invalidate the data cache
#define IDCIALL  0, 7, 7, 0   // invalidate both caches
#define CP15DSB  0, 7, 10, 4  // data synchronization barrier: drain the write buffer
#define DCCIALL  0, 7, 14, 0  // clean and invalidate the data cache
#define DCCIMVAC 0, 7, 14, 1  // the same, one line by address
#define DCCISW   0, 7, 14, 2  // the same, one line by set and way
#define DCTCI    0, 7, 14, 3  // the same, some dirty line; reading it sets Z once none is left
#define UCCIALL  0, 7, 15, 0  // clean and invalidate the unified cache
#define TLBIALL  0, 8, 7, 0   // invalidate the TLB

// SCTLR. HSCTLR has M, C and TE in the same places.
#define SCTLR_M       (1 << 0)   // MMU or protection unit
#define SCTLR_A       (1 << 1)   // alignment faults
#define SCTLR_C       (1 << 2)   // data or unified cache
#define SCTLR_W       (1 << 3)   // write buffer
#define SCTLR_P       (1 << 4)   // before ARMv6: 32-bit exception handlers
#define SCTLR_D       (1 << 5)   // before ARMv6: 32-bit data addresses
#define SCTLR_CP15BEN (1 << 5)   // since ARMv7: CP15ISB and CP15DSB work
#define SCTLR_ITD     (1 << 7)   // IT instruction restricted
#define SCTLR_SED     (1 << 8)   // SETEND disabled
#define SCTLR_I       (1 << 12)  // instruction cache
#define SCTLR_RR      (1 << 14)  // round-robin replacement
#define SCTLR_WXN     (1 << 19)  // writable implies execute-never
#define SCTLR_UWXN    (1 << 20)  // user-writable implies execute-never
#define SCTLR_U       (1 << 22)  // unaligned accesses
#define SCTLR_TRE     (1 << 28)  // TEX remap
#define SCTLR_TE      (1 << 30)  // exceptions taken in Thumb state

#define MIDR_ARCHITECTURE    (0xf << 16)
#define MIDR_ARCHITECTURE_V4 (1 << 16)
#define ID_MMFR0_VMSA        0xf
#define ID_MMFR1_L1_HARVARD  (0xf << 16)  // not 0: the whole-cache operations exist
#define ID_PFR1_GIC          (0xf << 28)
