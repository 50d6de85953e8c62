"""The HYP stub: what installing it writes, and how it answers requests."""

import pytest
from processor import CORTEX_A15, HYP, PC, SVC, Processor

BASE = 0x82345020
GIC_V3 = {"ID_PFR1": 0x10011011, "ICC_HSRE": 0x6}
ELSEWHERE = 0x90000040
HVC_AND_RETURN = bytes.fromhex("700040e1 0ef0a0e1")


def processor_with(image, mode, **system):
    """There is no stack, and nothing can be written."""
    processor = Processor({**CORTEX_A15, **system}, mode)
    processor.map(BASE, len(image.data), writable=False)
    processor.load(image, BASE)
    return processor


@pytest.fixture
def guest(image):
    """A processor in supervisor mode, with the stub behind it."""
    return processor_with(image, SVC, HVBAR=BASE + image["hyp_stub_vector_table"])


@pytest.mark.parametrize("system, vetoed, sctlr, ending", [
    pytest.param({"SCTLR": 0}, [], 0x20, "", id="SCTLR bits set"),
    pytest.param({"SCTLR": 0xffffffff}, [], 0xffe7fe7f, "", id="SCTLR bits cleared"),
    pytest.param(GIC_V3, [], 0xc50078, "ICC_HSRE=f isb ICH_HCR=0", id="GICv3"),
    pytest.param(GIC_V3, ["ICC_HSRE"], 0xc50078, "ICC_HSRE=f isb", id="GICv3 that refuses"),
])
def test_installing_leaves_no_trap_and_the_real_ids(image, system, vetoed, sctlr, ending):
    processor = processor_with(image, HYP, HDCR=0xffffffff, **system)
    processor.ignores_writes_to.update(vetoed)
    before = processor.fill_registers()
    processor.call(BASE + image["install_hyp_stub"])

    assert processor.trace == f"""
        HVBAR={BASE + image["hyp_stub_vector_table"]:x} HCR=0 HCPTR=0 HSTR=0 HSCTLR=0 HDCR=1f
        SCTLR={sctlr:x} VPIDR=412fc0f1 VMPIDR=80000102 {ending}""".split()
    assert processor[4] == HYP
    assert processor.changed_since(before) <= {4, 7}


# IRQ and undefined mode each differ from HYP mode in one bit.
@pytest.mark.parametrize("mode", [0x10, SVC, 0x12, 0x1b], ids=["user", "svc", "irq", "undefined"])
def test_installing_does_nothing_outside_hyp_mode(image, mode):
    processor = processor_with(image, mode)
    before = processor.fill_registers()
    processor.call(BASE + image["install_hyp_stub"])
    assert (processor.trace, processor[4]) == ([], mode)
    assert processor.changed_since(before) <= {4, 7}


def test_setting_the_vector_base_returns_to_the_caller(image, guest):
    before = guest.fill_registers()
    assert guest.call(BASE + image["hyp_set_vector_base"], ELSEWHERE) == 0
    assert guest.trace == ["hvc", f"HVBAR={ELSEWHERE:x}", "eret"]
    assert guest.changed_since(before) == {0, 1}


def test_restarting_continues_in_hyp_mode(image, guest):
    guest.map(ELSEWHERE, 4)
    guest.at(ELSEWHERE, guest.stop)
    guest.run(BASE + image["hyp_restart_at"], ELSEWHERE)
    assert (guest[PC], guest.mode, guest.trace) == (ELSEWHERE, HYP, ["hvc"])


@pytest.mark.parametrize("request_code", [2, 0xffffffff], ids=hex)
def test_an_unknown_request_is_refused(image, guest, request_code):
    # The image makes no such request, so borrow the HVC and return that end one of its own.
    hvc = BASE + image.data.index(HVC_AND_RETURN, image["hyp_set_vector_base"])
    assert guest.call(hvc, request_code, ELSEWHERE) == 0x0badca11
    assert guest.trace == ["hvc", "eret"]


@pytest.mark.parametrize("table, served", [("hyp_stub_vector_table", [0x14]),
                                           ("hyp_exit_vectors", [0x08, 0x14])])
def test_an_unexpected_exception_stops_in_its_vector(image, table, served):
    processor = processor_with(image, HYP)
    for offset in set(range(0, 0x20, 4)) - set(served):
        processor.run(BASE + image[table] + offset, steps=10)
        assert processor[PC] == BASE + image[table] + offset
