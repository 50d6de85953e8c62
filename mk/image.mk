# The boot program, and `make image`, which links it around a kernel.

CROSS := arm-none-eabi-
ARM := $(BUILD)/arm

# Everything that a boot loader's path can reach runs on ARMv4.
ARCH := armv4
OPTIMISE := -Os
ARM_FLAGS = -march=$(ARCH) -marm -mfloat-abi=soft -mno-unaligned-access -g -I.
# Enums are four bytes wide to match libfdt.
ARM_CFLAGS = $(ARM_FLAGS) $(OPTIMISE) -ffreestanding -fPIE -fno-short-enums -fno-stack-protector \
	-ffunction-sections -fdata-sections -include lib/hidden.h
ARM_CXXFLAGS = $(ARM_CFLAGS) -std=gnu++20 -fno-exceptions -fno-rtti -fno-threadsafe-statics \
	-isystem $(LIBFDT_INCLUDE) -isystem $(LZMA_INCLUDE) $(WARNINGS)
LD_ARM := $(CROSS)ld -z noexecstack --fatal-warnings

STUB_SOURCES := $(call sources_in,efi_stub)
STUB_OBJECTS := $(call objects,$(ARM),$(STUB_SOURCES))
BASE_OBJECTS := $(call objects,$(ARM), \
	$(filter-out image/payload.S,$(call sources_in,image decompressor lib)))
IMAGE_OBJECTS := $(BASE_OBJECTS) $(STUB_OBJECTS)
LINK_INPUTS := $(BASE_OBJECTS) $(ARM)/efi_stub.o $(ARM)/LzmaDec.o $(LIBFDT)
BOOT_PROGRAM := $(LINK_INPUTS) $(ARM)/image.ld

# Firmware may be Thumb code, which ARMv4 cannot call.
$(STUB_OBJECTS) $(ARM)/efi_stub.o: ARCH := armv6

# The stub is optimised as a whole program, which makes it 3 KB smaller. The result shows the final
# link no code but its entry point, so no ARMv6 copy of an inline function can replace an ARMv4 one.
$(STUB_OBJECTS) $(ARM)/efi_stub.o: OPTIMISE := -Os -flto -fno-move-loop-invariants
$(ARM)/efi_stub.o: $(STUB_OBJECTS) $(call folders_in,efi_stub)
	$(CROSS)g++ $(ARM_CFLAGS) $(WARNINGS) -flto-partition=one -flinker-output=pie \
		-fwhole-program -nostdlib -r $(STUB_OBJECTS) -o $@

# The whole kernel passes through its loop, which -Os leaves full of calls.
$(ARM)/decompressor/xz/crc32.o: OPTIMISE := -O2

# Nearly all of a boot is spent here. These flags were found by `make bench`: they take an eighth
# fewer instructions than -Os. The tuning adds no instruction that ARMv4 lacks.
$(ARM)/LzmaDec.o: OPTIMISE := -O2 -mtune=cortex-a15 -fno-schedule-insns -fsplit-paths \
	-D_LZMA_SIZE_OPT

# Keeps the BSS in the order of the source.
$(ARM)/image/address_table.o: ARM_CXXFLAGS += -fno-toplevel-reorder

$(ARM)/%.o: %.cpp $(BUILD_RULES) | $(LIBRARIES)
	$(call compile,$(CROSS)g++ $(ARM_CXXFLAGS))

$(ARM)/%.o: %.S $(BUILD_RULES)
	$(call compile,$(CROSS)gcc $(ARM_FLAGS) -Xassembler --fatal-warnings)

$(ARM)/LzmaDec.o: $(LZMA_DECODER) $(BUILD_RULES)
	$(call compile,$(CROSS)gcc $(ARM_CFLAGS))

$(ARM)/image.ld: image/image.ld image/layout.h $(BUILD_RULES)
	mkdir -p $(@D)
	$(CROSS)cpp -P -undef -I. $< -o $@

# The link, complete but for the payload. image.ld says why it is position-independent.
LINK := $(LD_ARM) -pie --no-dynamic-linker --gc-sections -T $(ARM)/image.ld $(LINK_INPUTS)

# The user's values reach the tool through the environment, so neither make nor a shell reads
# anything into a file name.
override KERNEL := $(value KERNEL)
override OUT := $(value OUT)
override KERNEL_BSS := $(value KERNEL_BSS)
export KERNEL OUT KERNEL_BSS

# Always packs anew: no time stamp can say whether OUT was made from this kernel.
# The project's own kernel is built first if that is the one named.
.PHONY: image
image: packages
	$(call build,$(BOOT_PROGRAM) $(filter $(TEST_KERNEL),$(KERNEL)))
	$(PYTHON) tools/make_image.py --kernel="$$KERNEL" --out="$$OUT" --bss="$$KERNEL_BSS" \
		--cross=$(CROSS) -- $(LINK)
