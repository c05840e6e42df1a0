#pragma once

namespace host {

// Ends the process with the given status. Tests install a hook that throws instead, so that
// the exit can be observed; a hook must never return.
using ExitHook = void (*)(int status);
void SetExitHook(ExitHook hook);
[[noreturn]] void ExitProcess(int status);

// The game's rule for a sprite copy that failed: "a" and a line break to standard output,
// then exit status 1. Every unscaled sprite copy of the game comes here on failure.
[[noreturn]] void FailedSpriteCopy();

} // namespace host
