# What all compilation has in common.

WARNINGS := -Wall -Wextra -Wshadow -Wundef -Werror

# A changed flag must rebuild everything.
BUILD_RULES := Makefile $(wildcard mk/*.mk)

# $(call compile,COMPILER AND FLAGS) also leaves the object's entry for the compile database.
define compile
mkdir -p $(@D)
echo '{"directory": "$(CURDIR)", "file": "$<", "command": "$(1) -c $<"}' > $@.json
$(1) -MD -MP -c $< -o $@
endef

# $(call sources_in,FOLDERS)
sources_in = $(sort $(shell find $(1) -name '*.S' -o -name '*.cpp'))

# $(call folders_in,FOLDERS). A link that depends on these notices a source that has been deleted.
folders_in = $(shell find $(1) -type d)

# $(call objects,FOLDER,SOURCES)
objects = $(patsubst %,$(1)/%.o,$(basename $(2)))

# $(call compile_database,OBJECTS)
compile_database = { echo '['; cat $(1:=.json) | sed '$$!s/$$/,/'; echo ']'; } > $@

-include $(shell find $(BUILD) -name '*.d' 2>/dev/null)
