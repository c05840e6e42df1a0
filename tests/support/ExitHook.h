#pragma once

// Makes the program's exit observable: while a ScopedExitHook lives, host::ExitProcess
// throws ExitCalled{status} instead of ending the process.
//
//   ScopedExitHook exitHook;
//   try { reporter.Report(11101, "x"); FAIL(); } catch (const ExitCalled& e) {
//       EXPECT_EQ(e.status, 1);
//   }
//   // or: EXPECT_THROW(host::FailedSpriteCopy(), ExitCalled);
//
// Code between the exit and the catch is unwound, as the real exit would never run it.

struct ExitCalled {
    int status;
};

class ScopedExitHook {
public:
    ScopedExitHook();
    ~ScopedExitHook();
    ScopedExitHook(const ScopedExitHook&) = delete;
    ScopedExitHook& operator=(const ScopedExitHook&) = delete;
};

// Runs fn and returns the exit status it ended with, or -1 when it returned normally.
template <typename Fn> int ExitStatusOf(Fn&& fn) {
    try {
        fn();
    } catch (const ExitCalled& e) {
        return e.status;
    }
    return -1;
}
