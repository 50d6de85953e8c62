# `make boot`, `make bench` and `make test`, and the programs that only they need.

# Programs for the target: NAME is flat and linked at 0, NAME.elf has its symbols.

TEST_KERNEL := $(ARM)/tests/kernel.bin
TEST_KERNEL_OBJECTS := $(call objects,$(ARM),$(wildcard tests/kernel/*.S tests/kernel/*.cpp))
ARM_TEST_PROGRAMS := $(TEST_KERNEL) $(ARM)/tests/launcher.bin $(ARM)/tests/lib.bin

# At this level a division by a constant calls no routine.
$(TEST_KERNEL_OBJECTS): OPTIMISE := -O2

$(TEST_KERNEL).elf: tests/kernel/kernel.ld $(TEST_KERNEL_OBJECTS) $(ARM)/lib/string.o
	$(LD_ARM) --gc-sections -T $^ -o $@

$(ARM)/tests/launcher.bin.elf: $(ARM)/tests/harness/launcher.o
	$(LD_ARM) -Ttext=0 --entry=0 $^ -o $@

# The run-time routines whole: the image keeps only those that it calls.
$(ARM)/tests/lib.bin.elf: $(addprefix $(ARM)/,lib/string.o lib/division.o decompressor/halt.o \
		decompressor/boot_console.o)
	mkdir -p $(@D)
	$(LD_ARM) -Ttext=0 --entry=0 $^ -o $@

$(ARM_TEST_PROGRAMS): %: %.elf
	$(CROSS)objcopy -O binary $< $@

# Programs for the host: the real sources under the sanitizers.

HOST := $(BUILD)/host
HOST_FLAGS := -g -O1 -fsanitize=address,undefined -fno-sanitize-recover=all -I.
HOST_TESTS := $(HOST)/decompressor_tests $(HOST)/text_tests $(HOST)/efi_stub_tests

DECOMPRESSOR_TEST_OBJECTS := $(HOST)/LzmaDec.o $(call objects,$(HOST), \
	$(wildcard tests/decompressor/*.cpp tests/decompressor/xz/*.cpp decompressor/xz/*.cpp) \
	decompressor/heap.cpp decompressor/xz_unpack.cpp image/address_table.cpp)
TEXT_TEST_OBJECTS := $(call objects,$(HOST),$(call sources_in,tests/efi_stub/text efi_stub/text))
STUB_TEST_OBJECTS := $(call objects,$(HOST), \
	$(filter-out tests/efi_stub/text/%,$(call sources_in,tests/efi_stub)) \
	$(filter-out efi_stub/cpu_registers.cpp,$(STUB_SOURCES)))
HOST_OBJECTS := $(sort $(DECOMPRESSOR_TEST_OBJECTS) $(TEXT_TEST_OBJECTS) $(STUB_TEST_OBJECTS))

$(HOST)/decompressor_tests: $(DECOMPRESSOR_TEST_OBJECTS)
$(HOST)/text_tests: $(TEXT_TEST_OBJECTS)
$(HOST)/efi_stub_tests: $(STUB_TEST_OBJECTS)

$(HOST_TESTS): $(call folders_in,tests decompressor efi_stub)
	g++ $(HOST_FLAGS) -no-pie $(filter %.o,$^) -lgmock -lgtest_main -lgtest -llzma -lfdt -o $@

$(HOST)/%.o: %.cpp $(BUILD_RULES) | $(LZMA_DECODER)
	$(call compile,g++ $(HOST_FLAGS) -std=gnu++20 -isystem $(LZMA_INCLUDE) $(WARNINGS))

$(HOST)/LzmaDec.o: $(LZMA_DECODER) $(BUILD_RULES)
	$(call compile,gcc $(HOST_FLAGS))

.PHONY: boot bench test target-programs
boot bench: packages
	$(call build,$(BOOT_PROGRAM) $(TEST_KERNEL))
	$(PYTHON) tools/$@.py

target-programs:
	$(call build,$(BOOT_PROGRAM) $(ARM_TEST_PROGRAMS))

test: packages
	$(call build,$(BOOT_PROGRAM) $(ARM_TEST_PROGRAMS) $(HOST_TESTS))
	$(foreach program,$(HOST_TESTS),$(program) --gtest_brief=1 &&) $(PYTHON) -m pytest tests
