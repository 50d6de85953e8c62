# The front door. The rules themselves are in mk/.

define HELP
make boot     Pack the project's own small kernel, boot it in QEMU and show what it was handed.
make image KERNEL=FILE OUT=FILE [KERNEL_BSS=BYTES]
              Pack your kernel, a raw binary or a 32-bit ARM ELF file. KERNEL_BSS is the zeroed
              memory that a raw kernel needs past its end. OUT.elf and OUT.map are for debugging.
make test     Run all tests.
make bench    Measure speed, memory and size.
make lint     Check the formatting and run clang-tidy.
make format   Format the sources.
make compile_commands.json
              Write a compile database for your editor.
make clean    Remove all that was built.

Each installs the Debian packages that it lacks, and says so first. V=1 shows the commands.
endef

.PHONY: help clean
help:
	@$(info $(HELP)):

clean:
	rm -rf $(BUILD) compile_commands.json

BUILD := build
# Debian's own, since another one on the PATH would not see Debian's modules.
PYTHON := /usr/bin/python3 -B

MAKEFLAGS += --no-builtin-rules --no-print-directory $(if $(V),,--silent)
ifeq ($(MAKELEVEL),0)
MAKEFLAGS += --jobs=$(shell nproc)
endif
.DELETE_ON_ERROR:

# These two change what any other goal reads.
ifneq ($(filter clean format,$(MAKECMDGOALS)),)
.NOTPARALLEL:
endif

# $(call build,TARGETS) is how every goal has its files made. Two runs in one clone take turns at
# this, or each would overwrite what the other is reading. The second finds the work done.
build = +mkdir -p $(BUILD) && flock $(BUILD)/lock $(MAKE) $(1)

include mk/packages.mk mk/libraries.mk mk/compile.mk mk/image.mk mk/tests.mk mk/lint.mk
