/*
 * Checks how the process is ended and where debug text goes. Under a ScopedExitHook an exit comes
 * back to the test as a status through ExitStatusOf. Without the hook the exit is real, so that
 * case runs as a death test in a child process.
 */
#include "host/system/ProcessExit.h"
#include "host/system/DebugLog.h"

#include "support/DebugLogRecorder.h"
#include "support/ExitHook.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessExit, AFailedSpriteCopyWritesAAndEndsWithStatusOne) {
    ScopedExitHook exitHook;
    testing::internal::CaptureStdout();
    const int status = ExitStatusOf([] { host::FailedSpriteCopy(); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a\n");
    EXPECT_EQ(status, 1);
}

TEST(ProcessExit, PassesTheStatusOn) {
    ScopedExitHook exitHook;
    EXPECT_EQ(ExitStatusOf([] { host::ExitProcess(0); }), 0);
    EXPECT_EQ(ExitStatusOf([] { host::ExitProcess(3); }), 3);
}

TEST(ProcessExit, ReallyEndsTheProcessWithoutAHook) {
    EXPECT_EXIT(host::FailedSpriteCopy(), testing::ExitedWithCode(1), "");
}

TEST(DebugLog, GoesToTheInstalledSinkInOrder) {
    DebugLogRecorder log;
    host::DebugOutput("handle is null\n");
    // Null between two real messages must add no line of its own.
    host::DebugOutput(nullptr);
    host::DebugOutput("ddcopybitmap failed\n");
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Text(), "handle is null\nddcopybitmap failed\n");
}

} // namespace
