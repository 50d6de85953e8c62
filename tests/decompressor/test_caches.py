"""What the cache routines ask of each processor family, operation by operation."""

import struct

import pytest
from processor import CORTEX_A15, Processor

BASE = 0x82345000
KERNEL = 0x60008000
MAP_SIZE = 0x4000
MAP = KERNEL - MAP_SIZE
CACHES_OFF = 1
ARM920T, ARM926, ARM946 = 0x41129200, 0x41069265, 0x41059461

# The registers that the start-up code does not rely on across each call.
MAY_CHANGE = {
    "caches_enable": {0, 1, 2, 3, 6, 9, 10, 11, 12},
    "caches_disable": {0, 1, 2, 3, 9, 12},
    "caches_clean_range": {0, 1, 2, 3, 9, 10, 11, 12},
}


def processor_with(image, system, base=BASE, kernel=KERNEL):
    """There is no stack, and nothing can be written but the section map."""
    processor = Processor(system)
    processor.map(base, 0x40000, writable=False)
    processor.map(kernel - MAP_SIZE, MAP_SIZE)
    processor.load(image, base)
    return processor


def trace_of(processor, image, entry, *arguments, r4=KERNEL, base=BASE):
    before = processor.fill_registers()
    processor[4] = before[4] = r4
    processor.trace.clear()
    processor.call(base + image[entry], *arguments)
    assert processor.changed_since(before) <= MAY_CHANGE[entry]
    return processor.trace


def barriers_on(sctlr):
    return "" if sctlr & 0x20 else f"SCTLR={sctlr | 0x20:x} isb"


def enable_traces(sctlr):
    """SCTLR and TTBCR both start out as `sctlr`."""
    def translate(value):
        return f"drain drop-TLB TTBR0={MAP:x} DACR=ffffffff SCTLR={value:x} read-back drop-TLB"

    unaligned = sctlr & ~2 | 0x400000
    return {
        None: "",
        "map": translate(sctlr | 0x503d),
        "map, unaligned": f"SCTLR={unaligned:x} {translate(unaligned | 0x503d)}",
        "map, invalidated": f"drop-I+D {translate(sctlr | 0x100d)}",
        "cpuid": f"""{barriers_on(sctlr)} drain drop-TLB
            TTBR0={MAP:x} DACR=fffffffd TTBCR={sctlr & ~0x80000017:x}
            cp15-isb SCTLR={unaligned & ~0x10000000 | 0x503d:x} read-back cp15-isb""",
        "split unit": f"""D_REGION7=3f I_REGION7=3f TTBR0=80 I_CACHEABLE=80 DACR=80
            I_ACCESS=c000 D_ACCESS=c000 drain drop-I drop-D
            SCTLR={sctlr | 0x102d:x} drop-I drop-D""",
        "unified unit": f"""D_REGION7=3f TTBR0=80 DACR=80 D_ACCESS=c000 drop-unified
            SCTLR={sctlr | 0xd:x} drop-unified""",
    }


def disable_traces(sctlr):
    off = f"SCTLR={sctlr & ~0xd:x}"
    return {
        None: "",
        **dict.fromkeys(["map", "map, unaligned", "map, invalidated"], f"{off} drop-I+D drop-TLB"),
        "cpuid": f"SCTLR={sctlr & ~0x5:x} drop-TLB drop-branches drain cp15-isb",
        "split unit": f"{off} drain drop-D drop-I",
        "unified unit": f"{off} drop-unified",
    }


def clean_traces(sctlr):
    """Of the range from 0x1000 to 0x1080."""
    every_index = " ".join(f"flush-index={index << 26 | segment << 5:x}"
                           for segment in reversed(range(8)) for index in reversed(range(64)))
    return {
        None: "",
        "invalidate": "drop-unified",
        "by index": f"{every_index} drop-I drain",
        "by test": "test-and-flush test-and-flush test-and-flush drop-I drain",
        "by reading": "drop-I drop-D drain",
        "whole": "flush-D drop-I drain",
        "whole, unified": "flush-D drop-I flush-unified drain",
        "by line": f"""{barriers_on(sctlr)} flush-line=1000 flush-line=1040
            drain drop-I drain cp15-isb""",
    }


def clean_traces_with_caches_off(sctlr):
    return {
        **dict.fromkeys(clean_traces(sctlr), "drop-I drain"),
        None: "",
        "invalidate": "drop-unified",
        "by line": f"{barriers_on(sctlr)} drain drop-I drain cp15-isb",
    }


# Name: the main ID, how the caches are switched, how they are cleaned.
PROCESSORS = {
    "ARM610": (0x41560610, None, None),
    "ARM710": (0x41047100, None, None),
    "ARM720T": (0x41807202, "map", None),
    "ARM740T": (0x41807400, "unified unit", "invalidate"),
    "ARM946": (ARM946, "split unit", "by index"),
    "ARM926": (ARM926, "map", "by test"),
    "another ARM7": (0x41007300, None, None),
    "SA-110": (0x4401a104, "map", "by reading"),
    "SA-1100": (0x4401a11b, "map", "by reading"),
    "SA-1110": (0x6901b119, "map", "by reading"),
    "Marvell 0x69x": (0x56056935, "map", "by reading"),
    "Marvell 0x8xx": (0x56158a21, "map", "by test"),
    "another Marvell": (0x56258000, "map", "by test"),
    "FA526": (0x66015261, "map, invalidated", "whole"),
    "ARMv4T": (ARM920T, "map", "by reading"),
    "ARMv5TE": (0x69052d06, "map", "by reading"),
    "ARMv5TEJ": (0x4106a262, "map", "by test"),
    "ARMv6": (0x4107b362, "map, unaligned", "whole, unified"),
    "Cortex-A15": (0x412fc0f1, "cpuid", "by line"),
    "unknown": (0x12345678, None, None),
    # Near misses, which a wrong mask or a wrong order of rows would let through.
    "main ID 0": (0, None, None),
    "early ARM that looks like ARMv5TE": (0x41050000, None, None),
    "ARM7 that looks like ARMv4T": (0x54027000, None, None),
    "part 0x926 as ARMv5TE": (0x41059260, "map", "by reading"),
    "FA526 of an even revision": (0x66015260, None, None),
    "ARMv6 of another maker": (0x1207b000, "map, unaligned", "whole, unified"),
    "ARMv6 of another part": (0x1207c000, None, None),
    "CPUID scheme of another maker": (0x123f4560, "cpuid", "by line"),
}


# All zeros shows each bit that is set, and all ones each bit that is cleared.
@pytest.mark.parametrize("sctlr", [0, 0xffffffff], ids=hex)
@pytest.mark.parametrize("name", PROCESSORS)
def test_each_family_gets_its_own_operations_in_order(image, name, sctlr):
    main_id, switch, clean = PROCESSORS[name]
    # Only the CPUID scheme has feature registers and TTBCR.
    features = {**CORTEX_A15, "TTBCR": sctlr} if switch == "cpuid" else {"CTR": main_id}
    processor = processor_with(image, {**features, "MIDR": main_id})

    for entry, r4, expected in [
        ("caches_enable", KERNEL, enable_traces(sctlr)[switch]),
        ("caches_clean_range", KERNEL, clean_traces(sctlr)[clean]),
        ("caches_clean_range", KERNEL | CACHES_OFF, clean_traces_with_caches_off(sctlr)[clean]),
        ("caches_disable", KERNEL, disable_traces(sctlr)[switch]),
    ]:
        processor.system["SCTLR"] = sctlr
        assert trace_of(processor, image, entry, 0x1000, 0x1080, r4=r4) == expected.split()


def test_a_cpuid_processor_without_an_mmu_gets_caches_but_no_translation(image):
    processor = processor_with(image, {**CORTEX_A15, "ID_MMFR0": 0x00210030, "SCTLR": 0x20})
    before = processor.read(MAP, MAP_SIZE)
    assert trace_of(processor, image, "caches_enable") == [
        "drain", "cp15-isb", "SCTLR=40503c", "read-back", "cp15-isb"]
    assert processor.read(MAP, MAP_SIZE) == before


def test_a_cpuid_processor_that_can_clean_its_whole_cache_does(image):
    processor = processor_with(image, {**CORTEX_A15, "ID_MMFR1": 0x10030302})  # an ARM1176
    ending = ["drain", "drop-I", "drain", "cp15-isb"]
    assert trace_of(processor, image, "caches_clean_range", 0, 64) == ["flush-D", *ending]
    assert trace_of(processor, image, "caches_clean_range", 0, 64, r4=KERNEL | CACHES_OFF) == ending


@pytest.mark.parametrize("ctr, start, end, lines", [
    pytest.param(0x8444c004, 0x1001, 0x1041, [0x1000, 0x1040], id="partial lines at both ends"),
    pytest.param(0x8443c004, 0x103f, 0x1061, [0x1020, 0x1040, 0x1060], id="32-byte lines"),
    pytest.param(0x8444c004, 0x1040, 0x1040, [], id="empty"),
    pytest.param(0x8444c004, 0x7fffff80, 0x80000080, range(0x7fffff80, 0x80000080, 64),
                 id="across the sign bit"),
    pytest.param(0x8444c004, 0xffffff80, 0xffffffff, [0xffffff80, 0xffffffc0], id="the last line"),
])
def test_every_line_of_a_range_is_cleaned_once(image, ctr, start, end, lines):
    processor = processor_with(image, {**CORTEX_A15, "CTR": ctr})
    trace = trace_of(processor, image, "caches_clean_range", start, end)
    assert trace[:-4] == [f"flush-line={line:x}" for line in lines]


@pytest.mark.parametrize("ctr, ways, sets", [
    pytest.param(0x0f0d20d2, range(0, 1 << 32, 1 << 30), range(0, 1 << 10, 32), id="ARM946, 4 KiB"),
    pytest.param(0x0f1120d2, range(0, 1 << 32, 1 << 30), range(0, 1 << 11, 32), id="ARM946, 8 KiB"),
    pytest.param(0x0f2d20d2, range(0, 1 << 32, 1 << 30), range(0, 1 << 18, 32), id="ARM946, 1 MiB"),
    pytest.param(0x0f0f10f1, range(0, 1 << 32, 1 << 26), range(0, 1 << 6, 16), id="ARM940T"),
    pytest.param(0x0f0c20d2, [0], range(0, 1 << 12, 32), id="a single way"),
    pytest.param(0x0f0060d2, [], [], id="only an instruction cache"),
])
def test_cleaning_by_index_names_every_line_once(image, ctr, ways, sets):
    processor = processor_with(image, {"MIDR": ARM946, "CTR": ctr})
    *lines, invalidate, drain = trace_of(processor, image, "caches_clean_range")
    same = sorted(lines) == sorted(f"flush-index={way | set_:x}" for way in ways for set_ in sets)
    assert same
    assert (invalidate, drain) == ("drop-I", "drain")


@pytest.mark.parametrize("ctr, span, stride", [
    pytest.param(ARM920T, 0x10000, 32, id="no cache type register"),
    pytest.param(0x0d176172, 0xc000, 32, id="24 KiB cache"),
    pytest.param(0x0d172172, 0x8000, 32, id="16 KiB cache"),
    pytest.param(0x0d0d1172, 0x2000, 16, id="4 KiB cache of short lines"),
])
def test_cleaning_by_reading_displaces_twice_the_cache(image, ctr, span, stride):
    processor = processor_with(image, {"MIDR": ARM920T, "CTR": ctr})
    reads = processor.record_reads()
    processor.at(BASE + image["flush_by_reading"], reads.clear)  # forget the search for the row
    trace_of(processor, image, "caches_clean_range")
    start = BASE + image["flush_by_reading"] & ~63
    assert reads == list(range(start, start + span, stride))


@pytest.mark.parametrize("main_id, cached_bits", [(ARM926, 0xc1e), (CORTEX_A15["MIDR"], 0xc0e)],
                         ids=["ARMv5", "ARMv7"])
@pytest.mark.parametrize("kernel, base, cached", [
    pytest.param(0x60008000, 0x82345000, [*range(0x600, 0x700), 0x823, 0x824], id="code elsewhere"),
    pytest.param(0x60008000, 0x823fee00, [*range(0x600, 0x700), 0x823, 0x824],
                 id="code starts a section below the cache routines"),
    pytest.param(0x00008000, 0x0ff00000, range(0x000, 0x101), id="code in the window's last MiB"),
    pytest.param(0x60048000, 0x61000000, range(0x601, 0x701), id="window starts inside a section"),
    pytest.param(0xf8008000, 0xf9000000, range(0xf80, 0x1000), id="window must not wrap"),
    pytest.param(0x60008000, 0xfff00000, [*range(0x600, 0x700), 0xfff], id="code in the last MiB"),
])
def test_the_section_map_is_an_identity_that_caches_only_ram(image, main_id, cached_bits, kernel,
                                                             base, cached):
    processor = processor_with(image, {**CORTEX_A15, "MIDR": main_id}, base, kernel)
    trace_of(processor, image, "caches_enable", r4=kernel, base=base)
    assert processor.system["TTBR0"] == kernel - MAP_SIZE
    assert list(struct.unpack("<4096I", processor.read(kernel - MAP_SIZE, MAP_SIZE))) == [
        section << 20 | (cached_bits if section in cached else 0xc12) for section in range(4096)]
