"""What a boot may cost, measured as `make bench` does."""

from bench import instructions_per_byte, kernel_with_filler, peak_stack_and_heap
from built_image import Image


def test_speed(tmp_path):
    # No decoder gets by on one instruction a byte: that would be a counter that does not count.
    assert 1 < instructions_per_byte(Image(kernel_with_filler(1), tmp_path)) <= 91


def test_stack_and_heap_suffice(image):
    stack, heap = peak_stack_and_heap(image)
    # Only written bytes show, so a stack that looks nearly full may have overflowed.
    assert 0 < stack < 4096 - 256
    assert 0 < heap < 65536


def test_size_in_front_of_the_payload(image):
    assert image["payload_start"] <= 60000
