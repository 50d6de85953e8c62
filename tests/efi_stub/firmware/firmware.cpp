/*
 * Switches the pretend machine on and off and runs the stub in it. The constructor publishes
 * itself in `firmware`, through which the plain service functions find their state, and puts the
 * stub's variables back to their loaded values. boot() and run() turn the stub's two ways of
 * ending, an error returned or a `handover` thrown, into one status.
 */
#include "tests/efi_stub/firmware/firmware.h"

#include <sanitizer/asan_interface.h>

#include "efi_stub/console.h"
#include "efi_stub/entry.h"
#include "efi_stub/firmware.h"
#include "efi_stub/graphics/video_request.h"
#include "efi_stub/options.h"
#include "efi_stub/volume.h"

pretend_firmware* firmware;

namespace {

// Taken before any test has run, so that the stub's own first values are the ones under test.
const auto VARIABLES_AS_LOADED = std::tuple(console_level, stub_option_flags, no_kaslr,
                                            video_request, device_path_from_text_cache);

// Runs while `system` is being initialized, so `boot_services` and `memory` must stay declared
// before it. The 8 taken off the size are the characters of the signature.
efi_system_table& make_system_table(pretend_firmware& owner) {
    const bytes table = "IBI SYST" + zeros(sizeof(efi_system_table) - 8);
    auto& system = *pointer_to<efi_system_table>(owner.memory.place(table));
    system.BootServices = &owner.boot_services;
    system.RuntimeServices = &owner.runtime_services;
    return system;
}

}  // namespace

pretend_firmware::pretend_firmware(std::u16string_view load_options)
    : system(make_system_table(*this)) {
    EXPECT_EQ(std::exchange(firmware, this), nullptr) << "two firmwares would share one memory";
    image.DeviceHandle = &boot_device;
    if (!load_options.empty()) {
        image.LoadOptions = pointer_to<char16_t>(memory.place(utf16(load_options)));
        // In bytes, not characters: "quiet" gives 10.
        image.LoadOptionsSize = 2 * load_options.size();
    }

    std::tie(console_level, stub_option_flags, no_kaslr, video_request,
             device_path_from_text_cache) = VARIABLES_AS_LOADED;
    system_table_ptr = &system;
}

pretend_firmware::~pretend_firmware() {
    // This runs before the members are destroyed, so their destructors cannot use `firmware`.
    firmware = nullptr;
}

efi_status pretend_firmware::boot() {
    // Cleared, so that the entry has to take the table from its argument.
    system_table_ptr = nullptr;
    const efi_status status = run([&] { return uefi_image_entry(image_handle, &system); });
    EXPECT_TRUE(status != EFI_SUCCESS || processor.stack_guard_is_set);
    return status;
}

efi_status pretend_firmware::run(const std::function<efi_status()>& stages) {
    try {
        const efi_status status = stages();
        EXPECT_GT(status, 0x80000000) << "the stub may return only with an error";
        return status;
    } catch (const handover& arguments) {
        kernel = arguments;
        return EFI_SUCCESS;
    }
}

std::map<uint32_t, pool_block> pretend_firmware::loose_pool() const {
    auto blocks = memory.pool;
    std::erase_if(blocks, [&](const auto& block) { return tables.lists(block.first); });
    return blocks;
}

testing::AssertionResult pretend_firmware::nothing_is_left() const {
    return testing::AssertionResult(loose_pool().empty() && memory.pages.empty())
           << loose_pool().size() << " pool blocks and " << memory.allocated_pages() << " pages";
}

efi_status object(const char* complaint) {
    // The log's last line names the culprit, so a service must call begin_call() before it may
    // object.
    ADD_FAILURE() << firmware->calls.log.back() << ": " << complaint;
    return EFI_INVALID_PARAMETER;
}

efi_status deliver(const bytes& data, uint32_t* size, void* buffer) {
    // With room for 16 bytes and 40 of data, the size becomes 40, nothing is copied and the answer
    // is EFI_BUFFER_TOO_SMALL. A room of 0 is a plain question for the size, for which the buffer
    // may be null.
    const uint32_t room = std::exchange(*size, data.size());
    if (room != 0 && (buffer == nullptr || __asan_region_is_poisoned(buffer, room) != nullptr))
        return object("the buffer is smaller than it is said to be");
    if (room < data.size())
        return EFI_BUFFER_TOO_SMALL;
    data.copy(static_cast<char*>(buffer), data.size());
    return EFI_SUCCESS;
}
