// Also the choice of a file's volume, which only load_option_files asks for.

#include "efi_stub/option_files.h"

#include "tests/efi_stub/firmware/files.h"

namespace {

using namespace std::string_literals;

struct loaded_files {
    efi_status status;
    uint32_t address;
    bytes data;
};

// Loads what "f=" names, and holds the stub to its word on outputs and memory.
loaded_files load(const pretend_firmware& fw, uint32_t soft = UINT32_MAX,
                  uint32_t hard = UINT32_MAX) {
    // Both start at 1 so that the outcomes can be told apart: EFI_NOT_READY sets them to 0, and
    // other failures leave them alone.
    uint32_t address = 1, size = 1;
    const efi_status status = load_option_files(fw.image, u"f=", 4, soft, hard, &address, &size);
    if (status != EFI_SUCCESS) {
        const uint32_t output = status == EFI_NOT_READY ? 0 : 1;
        EXPECT_TRUE(address == output && size == output);
        EXPECT_TRUE(fw.nothing_is_left());
        return {status, 0, {}};
    }
    EXPECT_EQ(fw.memory.allocated_pages(), (size + PAGE - 1) / PAGE);
    EXPECT_TRUE(fw.loose_pool().empty());
    return {status, address, bytes_at(address, size)};
}

TEST(OptionFiles, NamesAreTakenFromTheOptions) {
    // A name is cut at 255 characters and the scan goes on right behind it, which is why the last
    // case finds the f=a that is joined to the long name.
    const std::u16string longest(255, 'n');
    // The prefix is found even inside a word (conf=a), but its case counts. A space, newline or
    // NUL ends a name, a tab does not. Leading slashes are dropped and the others become
    // backslashes. An empty name is still opened, whereas f= at the very end names nothing.
    const std::pair<std::u16string, lines> cases[] = {
        {u"", {}},
        {u"F=a f a", {}},
        {u"a f=", {}},
        {u"f=a", {"a"}},
        {u"conf=a", {"a"}},
        {u"f=b f=a\nf=b\0f=a"s, {"b", "a", "b", "a"}},
        {u"f=a\tf=b", {"a\tf=b"}},
        {u"f=/\\/dir/sub\\a", {"dir\\sub\\a"}},
        {u"f= a", {""}},
        {u"f=//", {""}},
        {u"f=" + longest + u"f=a", {ascii(longest), "a"}},
    };
    for (const auto& [options, names] : cases) {
        SCOPED_TRACE(ascii(options));
        pretend_firmware fw(options);
        pretend_volume volume({});
        bytes all;
        // The contents repeat the name in brackets, so the joined data shows which files were read
        // and in what order, even for an empty name.
        for (const std::string& name : names)
            all += volume.files[name] = "<" + name + ">";

        const loaded_files files = load(fw);
        EXPECT_EQ(files.status, names.empty() ? EFI_NOT_READY : EFI_SUCCESS);
        EXPECT_EQ(files.data, all);
        EXPECT_EQ(fw.calls.log.empty(), names.empty());
    }
}

TEST(OptionFiles, FilesLieBackToBackAndMoveOnlyForAnotherPage) {
    const bytes a = noise(100, 1), b = noise(PAGE - 100, 2), c = noise(2 * PAGE + 1, 3);
    pretend_firmware fw(u"f=empty f=a f=b f=empty f=c f=a");
    pretend_volume volume({{"a", a}, {"b", b}, {"c", c}, {"empty", ""}});
    volume.longest_read = 999;
    EXPECT_EQ(load(fw).data, a + b + c + a);
    // a and b fill the first page exactly; c brings the total to 12289 bytes, which calls for a
    // block of four pages, and the last a fits in what remains of it. Empty files allocate
    // nothing.
    EXPECT_EQ(fw.calls.of("AllocatePages").size(), 2u);
}

TEST(OptionFiles, EmptyFilesAreLikeNone) {
    pretend_firmware fw(u"f=empty f=empty");
    pretend_volume volume({{"empty", bytes()}});
    EXPECT_EQ(load(fw).status, EFI_NOT_READY);
}

TEST(OptionFiles, BothOutputsAreNeeded) {
    pretend_firmware fw(u"f=a");
    uint32_t output;
    EXPECT_EQ(load_option_files(fw.image, u"f=", 4, 0, 0, nullptr, &output), EFI_INVALID_PARAMETER);
    EXPECT_EQ(load_option_files(fw.image, u"f=", 4, 0, 0, &output, nullptr), EFI_INVALID_PARAMETER);
}

TEST(OptionFiles, TheSoftLimitGivesWayOnlyForLackOfMemory) {
    constexpr uint32_t HARD = RAM + 2 * MIB;
    // Row by row: the soft limit is met; lack of memory leads to a second try under HARD; another
    // error ends the run; with soft equal to HARD there is nothing to retry; a soft limit above
    // HARD is lowered to it. Address 0 is what load() returns for a failure.
    const struct {
        uint32_t soft;
        efi_status first_answer;
        uint32_t address;
    } cases[] = {
        {RAM + MIB, EFI_SUCCESS, RAM + MIB - PAGE},
        {RAM + MIB, EFI_OUT_OF_RESOURCES, HARD - PAGE},
        {RAM + MIB, EFI_NOT_FOUND, 0},
        {HARD, EFI_OUT_OF_RESOURCES, 0},
        {UINT32_MAX, EFI_SUCCESS, HARD - PAGE},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        pretend_firmware fw(u"f=a");
        pretend_volume volume({{"a", {'x'}}});
        fw.calls.fail("AllocatePages", row.first_answer);
        EXPECT_EQ(load(fw, row.soft, HARD).address, row.address);
    }
}

TEST(OptionFiles, AFileThatIsNotAsItClaimsLosesTheWholeRun) {
    constexpr char CANNOT_READ[] = "ERROR: Failed to read file\n";
    constexpr char TOO_LARGE[] = "ERROR: Failed to allocate memory for files\n";
    // The good file has already taken 5000 bytes. Adding 0xfffff000 gives 0x100000388, and adding
    // UINT64_MAX would wrap to 4999. With 0xfffff001 - 5000 the total still fits 32 bits, but
    // rounded up to pages it does not. Cut to 32 bits, 0x100000005 would be 5, the real length of
    // "other".
    const struct {
        const char* what;
        uint64_t claimed_size;
        uint32_t read_surplus;
        efi_status status;
        const char* message;
    } cases[] = {
        {"ends early", 2 * PAGE, 0, EFI_LOAD_ERROR, CANNOT_READ},
        {"reports more than was asked", 5, 1, EFI_LOAD_ERROR, CANNOT_READ},
        {"needs 33 bits", 0x100000005, 0, EFI_OUT_OF_RESOURCES, TOO_LARGE},
        {"wraps the total", 0xfffff000, 0, EFI_OUT_OF_RESOURCES, TOO_LARGE},
        {"wraps it in 64 bits", UINT64_MAX, 0, EFI_OUT_OF_RESOURCES, TOO_LARGE},
        {"wraps its rounding", 0xfffff001 - 5000, 0, EFI_OUT_OF_RESOURCES, TOO_LARGE},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        pretend_firmware fw(u"f=good f=bad");
        pretend_volume volume({{"good", noise(5000, 1)}, {"bad", "other"}});
        volume.claimed_sizes["bad"] = row.claimed_size;
        // The surplus starts when bad is opened, so good is read correctly first and its memory
        // has to be given back too.
        fw.calls.before("Open bad", 1, [&] {
            volume.read_surplus = row.read_surplus;
            return EFI_SUCCESS;
        });
        EXPECT_EQ(load(fw).status, row.status);
        EXPECT_EQ(fw.console.messages(), row.message);
    }
}

// Both volumes hold the same file name with different contents, so the data tells which one was
// read. The second is on a handle of its own, away from the image's device.
struct TwoVolumes : testing::Test {
    pretend_firmware fw{u"f=Disk(1)/dir/a f=dir/a"};
    pretend_volume own{{{"dir\\a", "[own]"}}};
    pretend_volume other{{{"dir\\a", "[other]"}}, fw.handles.all.emplace_back()};
    pretend_path_parser parser;

    void SetUp() override { parser.paths["Disk(1)/dir/a"] = other.path + file_node(u"dir/a"); }
};

TEST_F(TwoVolumes, ADevicePathChoosesItsVolumeAndAPlainNameTheImages) {
    EXPECT_EQ(load(fw).data, "[other][own]");
    // The parser is asked about plain names as well, so one lookup has to serve both names.
    EXPECT_EQ(fw.calls.of("LocateProtocol").size(), 1u);
}

TEST_F(TwoVolumes, TheImagesVolumeStandsInForOneThatIsNotThere) {
    fw.calls.fail("OpenVolume", EFI_UNSUPPORTED);
    EXPECT_EQ(load(fw).data, "[own][own]");
    EXPECT_EQ(fw.console.messages(), "ERROR: Failed to open volume\n");
}

TEST(OptionFiles, ADevicePathMustEndInAFileNameThatFits) {
    const std::u16string longest(255, 'n');
    // The limit is 255 characters and a NUL. Bytes behind the NUL do no harm, but the NUL has to
    // be there in full. Without a file node, the refusal names the node that ends the path, (7f,
    // ff).
    const struct {
        const char* what;
        bytes node;
        const char* refused_as;
    } cases[] = {
        {"the longest name", file_node(longest), nullptr},
        {"the same with padding", path_node(4, 4, utf16(longest) + zeros(100)), nullptr},
        {"a longer name", file_node(longest + u"n"), "(4, 4)"},
        {"no NUL", path_node(4, 4, utf16(u"a")), "(4, 4)"},
        {"half a NUL", path_node(4, 4, utf16(u"a") + zeros(1)), "(4, 4)"},
        {"shorter than its head", le16(0x0404) + le16(3), "(4, 4)"},
        {"another subtype", path_node(4, 3, zeros(16)), "(4, 3)"},
        {"another type", path_node(3, 4, zeros(16)), "(3, 4)"},
        {"no node", {}, "(7f, ff)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        pretend_firmware fw(u"f=a");
        // Reading "wrong" would mean that the option's text was used as a file name in place of
        // the parsed path.
        pretend_volume volume({{"a", "wrong"}, {ascii(longest), "right"}});
        pretend_path_parser parser;
        parser.paths["a"] = volume.path + row.node;

        const loaded_files files = load(fw);
        if (row.refused_as == nullptr) {
            EXPECT_EQ(files.data, "right");
        } else {
            EXPECT_EQ(files.status, EFI_LOAD_ERROR);
            EXPECT_EQ(fw.console.messages(),
                      "WARNING: Unexpected device path node type: "s + row.refused_as + "\n");
        }
    }
}

}  // namespace
