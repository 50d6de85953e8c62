/*
 * Feeds command lines to parse_options and reads back the globals it changes, console_level,
 * stub_option_flags and video_request. settings() turns them into one string, so a row also fails
 * when a setting that it does not list comes on.
 */
#include "efi_stub/options.h"

#include "efi_stub/console.h"
#include "efi_stub/graphics/video_request.h"
#include "tests/efi_stub/firmware/firmware.h"

namespace {

// The console level, and whichever other settings are on.
std::string settings() {
    const option_flags& flags = stub_option_flags;
    return std::to_string(console_level) + (flags.no_initrd ? " no_initrd" : "") +
           (flags.no_chunk ? " no_chunk" : "") + (flags.no_vamap ? " no_vamap" : "") +
           (flags.disable_pci_dma ? " no_dma" : "") + (video_request.kind != 0 ? " video" : "");
}

TEST(Options, WordsActFromLeftToRight) {
    // Of quiet (4) and efi=debug (10) the later one sets the level. A bare -- ends the line, --=1
    // does not. An efi= value without nochunk turns no_chunk off again, while no_vamap stays on; a
    // bare efi changes neither. no_disable_early_pci_dma beats the opposite word behind it in the
    // same value, but not one in a later efi=. In the last row 1018 spaces leave room for five
    // bytes of quietly, which read quiet.
    const std::pair<std::string, const char*> cases[] = {
        {"", "7"},
        {"nokaslr root=/dev/vda Quiet quietly xnoinitrd efi video debug", "7"},
        {"  quiet=0\t\"noinitrd\" ", "4 no_initrd"},
        {"x=\"a quiet b\"", "7"},
        {"efi=debug quiet", "4"},
        {"quiet efi=debug", "10"},
        {"noinitrd -- quiet", "7 no_initrd"},
        {"--=1 quiet", "4"},
        {"efi=novamap,bogus,nochunk efi", "7 no_chunk no_vamap"},
        {"efi=nochunk,novamap,disable_early_pci_dma efi=nochunkx", "7 no_vamap no_dma"},
        {"efi=no_disable_early_pci_dma,disable_early_pci_dma", "7"},
        {"efi=no_disable_early_pci_dma efi=disable_early_pci_dma", "7 no_dma"},
        {"video=\"efifb:list\" video=efifb:", "7 video"},
        {"video=auto video=efifb video=other:auto", "7"},
        {std::string(1018, ' ') + "quietly", "4"},  // only 1023 bytes are looked at
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        pretend_firmware fw;
        EXPECT_EQ(parse_options(line.c_str()), EFI_SUCCESS);
        EXPECT_EQ(settings(), expected);
        EXPECT_TRUE(fw.nothing_is_left());
    }
}

TEST(Options, NoLineIsNoError) {
    pretend_firmware fw;
    EXPECT_EQ(parse_options(nullptr), EFI_SUCCESS);
    EXPECT_EQ(fw.calls.log, lines{});
}

TEST(Options, OnlyAnEfiOptionWithAValueClearsTheFlag) {
    pretend_firmware fw;
    stub_option_flags.efi_cleared_flag = true;
    EXPECT_EQ(parse_options("efi"), EFI_SUCCESS);
    EXPECT_FALSE(is_efi_cleared_flag_clear());
    EXPECT_EQ(parse_options("efi="), EFI_SUCCESS);
    EXPECT_TRUE(is_efi_cleared_flag_clear());
}

}  // namespace
