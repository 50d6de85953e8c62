#pragma once

// Prints the message and spins for ever, with r0 pointing at the message.
[[noreturn]] void halt_with_message(const char* message);
