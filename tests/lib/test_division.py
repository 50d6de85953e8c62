"""The division routines as built for the target, with Python as the judge."""

import itertools
import random
from fractions import Fraction

import pytest
from processor import PC

EDGES = [0, 1, 2, 3, 7, 10, 0xffff, 0x10000, 0x7fffffff, 0x80000000, 0x80000001, 0xfffffff9,
         0xfffffffe, 0xffffffff]


def operands():
    generator = random.Random(1)
    yield from itertools.product(EDGES, EDGES[1:])
    for width in range(1, 33):
        yield generator.getrandbits(32), generator.getrandbits(width) | 1 << width - 1


def signed(word):
    return word - (word >> 31 << 32)


@pytest.mark.parametrize("name, value_of", [("__aeabi_uidiv", int), ("__aeabi_idiv", signed)],
                         ids=["unsigned", "signed"])
def test_the_quotient_rounds_towards_zero(library, name, value_of):
    for words in operands():
        dividend, divisor = map(value_of, words)
        quotient = int(Fraction(dividend, divisor))
        expected = quotient % 2**32, (dividend - quotient * divisor) % 2**32
        assert library.call(library.symbols[name], *words) == expected[0], (dividend, divisor)
        library.call(library.symbols[f"{name}mod"], *words)
        assert (library[0], library[1]) == expected, (dividend, divisor)


@pytest.mark.parametrize("name", ["__aeabi_uidiv", "__aeabi_uidivmod", "__aeabi_idiv",
                                  "__aeabi_idivmod"])
def test_a_zero_divisor_is_reported_and_halts_for_good(library, name):
    printed = []
    library.at(library.symbols["boot_console_print"],
               lambda: printed.append(library.read_string(library[0])))
    library.run(library.symbols[name], 7, 0, steps=1000)

    assert printed == ["\n\n", "Attempting division by 0!", "\n\n -- System halted"]
    assert library[PC] == library.symbols["halted"]
    assert library.read_string(library[0]) == "Attempting division by 0!"
