/*
 * Ends the process through one function that a hook can intercept.
 */
#include "host/system/ProcessExit.h"

#include <cstdio>
#include <cstdlib>

namespace host {

namespace {
ExitHook g_exitHook = nullptr;
}

void SetExitHook(ExitHook hook) {
    g_exitHook = hook;
}

void ExitProcess(int status) {
    // Flushed here because a hook that throws never reaches std::exit.
    std::fflush(stdout);
    std::fflush(stderr);
    if (g_exitHook) {
        g_exitHook(status);
    }
    std::exit(status);
}

void FailedSpriteCopy() {
    std::fputs("a\n", stdout);
    ExitProcess(1);
}

} // namespace host
