// 32-bit division, under the names that the ARM run-time ABI gives the compiler for `/` and `%`.
//
// The *divmod routines return the quotient in r0 and the remainder in r1, which is how a 64-bit
// result is returned.

#include <stdint.h>

#include "lib/traps.h"

namespace {

uint64_t in_r0_and_r1(uint32_t quotient, uint32_t remainder) {
    return uint64_t{remainder} << 32 | quotient;
}

uint32_t negate_if(bool negative, uint32_t value) {
    return negative ? -value : value;
}

}  // namespace

extern "C" uint64_t __aeabi_uidivmod(uint32_t dividend, uint32_t divisor) {
    if (divisor == 0)
        division_by_zero_trap();

    uint32_t quotient = 0;
    for (int bit = 31; bit >= 0; bit--) {
        if (dividend >> bit >= divisor) {
            dividend -= divisor << bit;
            quotient |= 1U << bit;
        }
    }
    return in_r0_and_r1(quotient, dividend);
}

extern "C" uint64_t __aeabi_idivmod(int32_t dividend, int32_t divisor) {
    const uint64_t magnitudes =
        __aeabi_uidivmod(negate_if(dividend < 0, dividend), negate_if(divisor < 0, divisor));
    return in_r0_and_r1(negate_if((dividend < 0) != (divisor < 0), magnitudes),
                        negate_if(dividend < 0, magnitudes >> 32));
}

extern "C" uint32_t __aeabi_uidiv(uint32_t dividend, uint32_t divisor) {
    return static_cast<uint32_t>(__aeabi_uidivmod(dividend, divisor));
}

extern "C" int32_t __aeabi_idiv(int32_t dividend, int32_t divisor) {
    return static_cast<int32_t>(__aeabi_idivmod(dividend, divisor));
}
