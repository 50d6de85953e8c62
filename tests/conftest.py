import pytest
from built_image import TEST_KERNEL, Image, make
from qemu import U_BOOT

# The size ends in 0xfc so that a self-move, which rounds down, leaves the least room that it can.
KERNEL_SIZE = 0x1fffc


def pytest_configure(config):
    """Builds before the workers start: each runs make, and they would all rebuild at once."""
    if not hasattr(config, "workerinput"):
        result = make("target-programs")
        if result.returncode != 0:
            raise pytest.UsageError(result.stderr)


@pytest.fixture(scope="session")
def image(tmp_path_factory):
    """The image around the test kernel, with real A32 code as filler."""
    kernel = (TEST_KERNEL.read_bytes() + U_BOOT.read_bytes())[:KERNEL_SIZE]
    return Image(kernel, tmp_path_factory.mktemp("image"))
