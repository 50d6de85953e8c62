"""A fixture for tests that run the boot program and do not care what it carries."""

import pytest

from built_image import TEST_KERNEL, Image


@pytest.fixture(scope="module")
def image(tmp_path_factory):
    return Image(TEST_KERNEL.read_bytes(), tmp_path_factory.mktemp("image"))
