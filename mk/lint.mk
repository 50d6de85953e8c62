# `make lint`, `make format` and the compile database.

CXX_FILES := $(sort $(shell find image decompressor efi_stub lib tests -name '*.cpp' -o -name '*.h'))

.PHONY: lint format
format: packages
	clang-format -i $(CXX_FILES)

lint: packages
	clang-format --dry-run --Werror $(CXX_FILES)

compile_commands.json: $(IMAGE_OBJECTS) $(TEST_KERNEL_OBJECTS) $(HOST_OBJECTS)
	$(call compile_database,$^)
