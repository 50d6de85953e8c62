# The Debian packages that each goal needs.

PACKAGES_image := gcc-arm-none-eabi libnewlib-dev libstdc++-arm-none-eabi-dev python3
PACKAGES_boot := $(PACKAGES_image) qemu-system-arm qemu-efi-arm swtpm
PACKAGES_bench := $(PACKAGES_image) qemu-system-arm u-boot-qemu
# python3-unicorn needs setuptools, and does not say so.
PACKAGES_test := $(PACKAGES_boot) u-boot-qemu sbsigntool openssl device-tree-compiler xz-utils \
	g++ libgtest-dev libgmock-dev libfdt-dev liblzma-dev \
	python3-pytest python3-pytest-xdist python3-unicorn python3-setuptools
PACKAGES_compile_commands.json := $(PACKAGES_test)
PACKAGES_format := clang-format
PACKAGES_lint := $(PACKAGES_image) $(PACKAGES_format) clang-tidy

.PHONY: packages
packages:
	tools/install_packages.sh $(sort $(foreach goal,$(MAKECMDGOALS),$(PACKAGES_$(goal))))
