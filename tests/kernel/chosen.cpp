// Walks the tree by hand, so that what libfdt wrote is read by something else.

#include "tests/kernel/chosen.h"

#include <string.h>

#include "lib/arithmetic.h"
#include "lib/bytes.h"

namespace {

// From the Devicetree Specification.
constexpr uint32_t MAGIC = 0xd00dfeed;
constexpr int STRUCTURE_OFFSET_FIELD = 8;
constexpr int STRINGS_OFFSET_FIELD = 12;
enum : uint32_t { BEGIN_NODE = 1, END_NODE = 2, PROPERTY = 3, END = 9 };

uint32_t take_word(const char*& next) {
    next += 4;
    return load_be32(next - 4);
}

}  // namespace

// Needs a well-formed tree, since after the magic number only the END token or a match stops the
// walk. The result points into the tree, and its length is not given.
const uint8_t* chosen_property(const uint8_t* tree, const char* name) {
    if (load_be32(tree) != MAGIC)
        return nullptr;
    const char* base = reinterpret_cast<const char*>(tree);
    const char* strings = base + load_be32(tree + STRINGS_OFFSET_FIELD);
    const char* next = base + load_be32(tree + STRUCTURE_OFFSET_FIELD);

    int depth = 0;
    bool in_chosen = false;
    for (uint32_t token; (token = take_word(next)) != END;) {
        if (token == BEGIN_NODE) {
            // The root has depth 1, so only its own child counts, not a deeper node of that name.
            in_chosen = ++depth == 2 && strcmp(next, "chosen") == 0;
            // Names are padded to whole words: "chosen" and its NUL take 8 bytes.
            next += round_up(strlen(next) + 1, 4);
        } else if (token == END_NODE) {
            // The flag need not be cleared, as a node's properties precede its children and so a
            // BEGIN_NODE comes before any further property.
            depth--;
        } else if (token == PROPERTY) {
            const uint32_t length = take_word(next);
            const char* found = strings + take_word(next);
            if (in_chosen && strcmp(found, name) == 0)
                return reinterpret_cast<const uint8_t*>(next);
            next += round_up(length, 4);
        }
    }
    return nullptr;
}
