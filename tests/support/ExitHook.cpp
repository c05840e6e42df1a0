/*
 * Installs a hook that leaves by throwing, and clears it again on destruction.
 */
#include "support/ExitHook.h"

#include "host/system/ProcessExit.h"

namespace {
[[noreturn]] void ThrowExit(int status) {
    throw ExitCalled{status};
}
} // namespace

ScopedExitHook::ScopedExitHook() {
    host::SetExitHook(&ThrowExit);
}

ScopedExitHook::~ScopedExitHook() {
    host::SetExitHook(nullptr);
}
