# What all compilation has in common.

WARNINGS := -Wall -Wextra -Wshadow -Wundef -Werror

# A changed flag must rebuild everything.
BUILD_RULES := Makefile $(wildcard mk/*.mk)

# Goes through the environment, so that no shell reads anything into the clone's path.
export CURDIR_IN_JSON := $(subst ",\",$(subst \,\\,$(CURDIR)))

# $(call compile,COMPILER AND FLAGS) also leaves the object's entry for the compile database.
define compile
mkdir -p $(@D)
printf '{"directory": "%s", "file": "$<", "command": "$(1) -c $<"}\n' "$$CURDIR_IN_JSON" > $@.json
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
