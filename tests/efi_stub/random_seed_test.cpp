/*
 * Checks how install_random_seed_table joins the RNG's bytes, the stored variable and an earlier
 * stage's table, in that order. seeded_firmware supplies all three; tests break some of the calls
 * and then look at the table, the variable and the freed memory. No second copy of a seed may
 * survive: a variable is deleted when it is used, and an earlier table that was used is wiped
 * before it is freed.
 */
#include "efi_stub/random_seed.h"

#include "tests/efi_stub/firmware/rng.h"

namespace {

const bytes RAW(32, 'r');
const bytes STORED = "the stored seed";
const bytes EARLIER = "an earlier stage's seed";

// All three sources are there, until a test takes one away.
struct seeded_firmware : pretend_firmware {
    explicit seeded_firmware(const bytes& earlier = EARLIER)
        : earlier_table(memory.place_in_pool(le32(earlier.size()) + earlier, ACPI_RECLAIM)) {
        variables.set(guid::RANDOM_SEED, "RandomSeed", STORED, NON_VOLATILE);
        tables.add(guid::RANDOM_SEED, earlier_table);
    }

    bytes table() const { return tables.content(guid::RANDOM_SEED, ACPI_RECLAIM); }
    // The table can be longer than its seed, so the length word in front decides how much counts.
    bytes seed() const { return table().substr(4, le32_at(table(), 0)); }

    pretend_rng rng;
    uint32_t earlier_table;
};

TEST(RandomSeed, IsMadeOfWhicheverSourcesWorkAndLeavesNoSecondCopy) {
    // EFI_UNSUPPORTED for the raw algorithm leads to the default one (d instead of r); another
    // error drops the RNG. If SetVariable fails, the variable cannot be deleted and its bytes are
    // left out, since the same seed could be read again on the next boot.
    const struct {
        const char* failing_call;
        efi_status status;
        bytes seed;
    } cases[] = {
        {"none", EFI_SUCCESS, RAW + STORED + EARLIER},
        {"LocateProtocol", EFI_NOT_FOUND, STORED + EARLIER},
        {"GetRNG raw", EFI_UNSUPPORTED, bytes(32, 'd') + STORED + EARLIER},
        {"GetRNG raw", DEVICE_ERROR, STORED + EARLIER},
        {"GetVariable", EFI_NOT_FOUND, RAW + EARLIER},
        {"SetVariable", DEVICE_ERROR, RAW + EARLIER},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.failing_call);
        seeded_firmware fw;
        fw.calls.always_fail(row.failing_call, row.status);
        EXPECT_EQ(install_random_seed_table(), EFI_SUCCESS);
        EXPECT_EQ(fw.seed(), row.seed);
        EXPECT_EQ(fw.variables.all.empty(), row.seed.find(STORED) != bytes::npos);
        EXPECT_EQ(fw.memory.freed_pool[fw.earlier_table],
                  le32(EARLIER.size()) + zeros(EARLIER.size()));
        EXPECT_EQ(fw.console.text(), "");
    }
}

TEST(RandomSeed, AVariableThatCannotBeDeletedIsWipedFromTheTable) {
    seeded_firmware fw("");
    fw.calls.fail("SetVariable");
    EXPECT_EQ(install_random_seed_table(), EFI_SUCCESS);
    // Room for the variable was allocated beforehand, so its zeros lie behind the 32 bytes that
    // the length counts.
    EXPECT_EQ(fw.table(), le32(32) + RAW + zeros(STORED.size()));
}

TEST(RandomSeed, AnEarlierTableOfNoneOrOver512BytesIsOnlyReplaced) {
    for (const size_t size : {0, 512, 513}) {
        SCOPED_TRACE(size);
        const bytes earlier = noise(size, 1);
        seeded_firmware fw(earlier);
        EXPECT_EQ(install_random_seed_table(), EFI_SUCCESS);
        EXPECT_EQ(fw.seed(), RAW + STORED + (size == 512 ? earlier : ""));
        if (size != 512) {
            // A table that is not used is not wiped either.
            EXPECT_EQ(bytes_at(fw.earlier_table, 4 + size), le32(size) + earlier);
        }
    }
}

TEST(RandomSeed, AFailureIsAnErrorWipesTheNewTableAndKeepsTheEarlierOne) {
    const std::pair<const char*, std::function<void(seeded_firmware&)>> cases[] = {
        {"refused", [](auto& fw) { fw.calls.fail("InstallConfigurationTable"); }},
        {"both sources fail",
         [](auto& fw) {
             fw.calls.fail("GetRNG");
             fw.calls.fail("SetVariable");
         }},
        {"every call succeeds, but the variable has become empty",
         [](auto& fw) {
             // The size query still finds STORED, which is emptied before the allocation. With no
             // RNG, the new table then gets no fresh bytes at all, and that counts as a failure.
             fw.calls.fail("LocateProtocol");
             fw.calls.before("AllocatePool", 1, [&] {
                 fw.variables.set(guid::RANDOM_SEED, "RandomSeed", "");
                 return EFI_SUCCESS;
             });
         }},
    };
    for (const auto& [what, arrange] : cases) {
        SCOPED_TRACE(what);
        seeded_firmware fw;
        arrange(fw);
        EXPECT_NE(install_random_seed_table(), EFI_SUCCESS);
        EXPECT_EQ(fw.seed(), EARLIER);
        // The freed block is the new table, as seed() still finds the earlier one; even its length
        // word has been zeroed.
        ASSERT_EQ(fw.memory.freed_pool.size(), 1u);
        const bytes& freed = fw.memory.freed_pool.begin()->second;
        EXPECT_EQ(freed, zeros(freed.size()));
        EXPECT_EQ(fw.console.messages(),
                  "WARNING: Failed to obtain seed from EFI_RNG_PROTOCOL or EFI variable\n"
                  "WARNING: Retaining bootloader-supplied seed only");
    }
}

TEST(RandomSeed, AnEarlierTableAloneIsLeftInSilence) {
    seeded_firmware fw;
    fw.variables.all.clear();
    // Sources that are missing from the start are no reason for a warning, unlike the failures in
    // the test above.
    fw.calls.fail("LocateProtocol", EFI_NOT_FOUND);
    EXPECT_EQ(install_random_seed_table(), EFI_NOT_FOUND);
    EXPECT_EQ(fw.tables.address(guid::RANDOM_SEED), fw.earlier_table);
    EXPECT_EQ(fw.console.text(), "");
}

TEST(RandomSeed, AHugeVariableDoesNotWrapTheTablesSize) {
    // Static, so that the lambda below can use it without a capture and still convert to a plain
    // function pointer.
    static uint32_t claimed;
    // The sum overflows with the RNG's 32 bytes, with the earlier 23, or with the size word.
    for (const uint32_t size : {-1, -32 - 1, -32 - 23 - 1}) {
        seeded_firmware fw;
        claimed = size;
        fw.runtime_services.GetVariable = [](auto, auto, auto, uint32_t* needed, auto) {
            *needed = claimed;
            return EFI_BUFFER_TOO_SMALL;
        };
        EXPECT_EQ(install_random_seed_table(), EFI_OUT_OF_RESOURCES);
        // 0xffffffff overflows on adding 32; 0xffffffdf reaches 0xffffffff there and overflows on
        // the 23; 0xffffffc8 gets past both and overflows on the 4-byte length. The sum then
        // sticks at ffffffff, a size that cannot be allocated, instead of wrapping to a small one.
        EXPECT_EQ(fw.calls.of("AllocatePool"), lines{"AllocatePool ffffffff"});
    }
}

TEST(RandomSeed, RngReadBytesUsesTheDefaultAlgorithm) {
    pretend_firmware fw;
    // Six bytes for requests of five: the last dot shows that nothing is written past the end.
    bytes buffer = "......";
    EXPECT_EQ(rng_read_bytes(5, buffer.data()), EFI_NOT_FOUND);
    pretend_rng rng;
    EXPECT_EQ(rng_read_bytes(5, buffer.data()), EFI_SUCCESS);
    EXPECT_EQ(buffer, "ddddd.");
    fw.calls.fail("GetRNG");
    EXPECT_EQ(rng_read_bytes(5, buffer.data()), DEVICE_ERROR);
}

}  // namespace
