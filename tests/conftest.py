import pytest
from built_image import TEST_KERNEL, Image
from qemu import U_BOOT

# The size ends in 0xfc so that a self-move, which rounds down, leaves the least room that it can.
KERNEL_SIZE = 0x1fffc


@pytest.fixture(scope="session")
def image(tmp_path_factory):
    """The image around the test kernel, with real A32 code as filler."""
    kernel = (TEST_KERNEL.read_bytes() + U_BOOT.read_bytes())[:KERNEL_SIZE]
    return Image(kernel, tmp_path_factory.mktemp("image"))
