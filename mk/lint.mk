# `make lint`, `make format` and the compile database.

CXX_FILES := $(shell find image decompressor efi_stub lib tests -name '*.cpp' -o -name '*.h')

# clang-tidy reads all that runs on the target, with the cross compiler's own library headers.
TIDY_GOALS := $(addprefix tidy/, \
	$(filter %.cpp,$(call sources_in,image decompressor efi_stub lib tests/kernel)))
TARGET_HEADERS = $(shell $(CROSS)g++ -E -v -xc++ /dev/null 2>&1 | grep -E '^ \S*eabi/include\S*$$')

.PHONY: lint format compile_commands.json $(TIDY_GOALS)
format: packages
	clang-format -i $(CXX_FILES)

lint: packages
	$(call build,$(TIDY_GOALS))
	clang-format --dry-run --Werror $(CXX_FILES)

$(TIDY_GOALS): tidy/%: | $(LIBRARIES)
	clang-tidy --quiet $* -- --target=arm-none-eabi -fno-caret-diagnostics $(ARM_CXXFLAGS) \
		$(addprefix -isystem ,$(TARGET_HEADERS))

DATABASE_OBJECTS := $(IMAGE_OBJECTS) $(TEST_KERNEL_OBJECTS) $(HOST_OBJECTS)
compile_commands.json: packages
	$(call build,$(DATABASE_OBJECTS))
	$(call compile_database,$(DATABASE_OBJECTS))
