"""The string and memory functions as built for the target, with Python as the judge."""

import itertools

import pytest
from processor import PAGE

# Each operand ends where memory does, so that reading one byte too many is an error.
FIRST_END, SECOND_END = 0x50001000, 0x50003000

TEXTS = [b"", b"a", b"b", b"ab", b"aab", b"aaab", b"abab", b"a\x7f", b"a\x80", b"\xffa\xff"]
# Only the low byte of a character argument counts.
CHARACTERS = [0, ord("a"), ord("b"), ord("z"), 0x80, -1, 0x100 + ord("a")]


@pytest.fixture
def call(library):
    """Calls a function by name. Bytes are passed by address."""
    library.map(FIRST_END - PAGE, PAGE)
    library.map(SECOND_END - PAGE, PAGE)

    def call_function(name, *arguments):
        words = list(arguments)
        for index, end in enumerate([FIRST_END, SECOND_END][:len(words)]):
            if isinstance(arguments[index], bytes):
                words[index] = end - len(arguments[index])
                library.write(words[index], arguments[index])
        return library.call(library.symbols[name], *words)

    return call_function


def address_in(first_operand, index):
    return FIRST_END - len(first_operand) + index if index >= 0 else 0


def sign(word):
    return -1 if word >> 31 else min(word, 1)


def order(left, right):
    return (left > right) - (left < right)


def test_lengths_stop_at_the_nul_or_the_limit(call):
    for text in TEXTS:
        assert call("strlen", text + b"\0") == len(text)
        assert call("strnlen", text + b"\0", 0xffffffff) == len(text)
        assert call("strnlen", text, len(text)) == len(text)


def test_comparisons_are_unsigned_and_stop_in_time(call):
    for case in itertools.product(TEXTS, TEXTS):
        left, right = (text + b"\0" for text in case)
        assert sign(call("strcmp", left, right)) == order(left, right), case
        for limit in (0, 1, 2, 0xffffffff):
            a, b = left[:limit], right[:limit]
            assert sign(call("strncmp", a, b, limit)) == order(a, b), (case, limit)

        size = min(len(left), len(right))
        a, b = b"\0" + left[:size], b"\0" + right[:size]  # to memcmp, a NUL ends nothing
        assert sign(call("memcmp", a, b, size + 1)) == order(a, b), case


def test_character_searches_find_the_right_occurrence(call):
    for case in itertools.product(TEXTS, CHARACTERS):
        text, character, byte = case[0] + b"\0", case[1], case[1] & 0xff
        assert call("strchr", text, character) == address_in(text, text.find(byte)), case
        assert call("strrchr", text, character) == address_in(text, text.rfind(byte)), case
        block = text[::-1]
        assert call("memchr", block, character, len(block)) == address_in(block, block.find(byte))


def test_strstr_recovers_from_a_partial_match(call):
    for text, wanted in itertools.product(TEXTS, TEXTS):
        expected = address_in(text + b"\0", text.find(wanted))
        assert call("strstr", text + b"\0", wanted + b"\0") == expected, (text, wanted)


@pytest.mark.parametrize("name, sources", [("memcpy", range(24, 28)), ("memmove", range(12))])
def test_copies_write_their_bytes_and_no_others(library, call, name, sources):
    before = bytes(range(0x70, 0xa0))
    start = FIRST_END - len(before)
    for case in itertools.product(range(4, 8), sources, (0, 1, 4, 13)):
        to, source, size = case
        library.write(start, before)
        assert call(name, start + to, start + source, size) == start + to
        expected = before[:to] + before[source:source + size] + before[to + size:]
        assert library.read(start, len(before)) == expected, case


def test_memset_writes_its_bytes_and_no_others(library, call):
    start = FIRST_END - 24
    for to, size in itertools.product(range(4, 8), (0, 1, 4, 13)):
        library.write(start, bytes(24))
        assert call("memset", start + to, 0x1c3, size) == start + to
        assert library.read(start, 24) == (bytes(to) + b"\xc3" * size).ljust(24, b"\0")
