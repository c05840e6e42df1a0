/*
 * Checks how a numeric error code turns into a message box, a return to the caller or the end of
 * the program. A recording box stands in for the real one, and an exit hook lets the tests read
 * the exit status in-process; the last test has no hook and lets a child process really exit.
 * Reporting a code also stores it in the reporter, while showing a box directly leaves the stored
 * code alone.
 */
#include "platform/CDirectXErrorReporter.h"

#include "support/ExitHook.h"
#include "support/RecordingMessageBox.h"

#include <gtest/gtest.h>

namespace {

using host::MessageBoxAnswer;
using host::MessageBoxButtons;
using host::MessageBoxIcon;

struct ReportCase {
    int code;
    MessageBoxAnswer answer; // for a question
    bool showsBox;
    const char* text;
    const char* caption;
    MessageBoxButtons buttons;
    MessageBoxIcon icon;
    int exitStatus; // -1: returns to the caller
};

// The digit is code / 10000: 11101 and 19999 give 1 and end the program, 21000 gives 2 and only
// warns, 31106 gives 3 and lets the answer decide. Codes giving 0, 4 or 9, and the negative one,
// show nothing and return.
TEST(CDirectXErrorReporter, TheCodesTenThousandsDigitDecides) {
    const MessageBoxAnswer yes = MessageBoxAnswer::Yes;
    const MessageBoxAnswer no = MessageBoxAnswer::No;
    const ReportCase cases[] = {
        {11101, yes, true, "abc 強制終了します。", "DirectXのｴﾗｰ", MessageBoxButtons::Ok,
         MessageBoxIcon::Stop, 1},
        {19999, yes, true, "abc 強制終了します。", "DirectXのｴﾗｰ", MessageBoxButtons::Ok,
         MessageBoxIcon::Stop, 1},
        {21000, yes, true, "abc このまま続行します。", "DirectXの警告", MessageBoxButtons::Ok,
         MessageBoxIcon::Exclamation, -1},
        {31106, yes, true, "abc このまま続行しますか？", "DirectXの警告", MessageBoxButtons::YesNo,
         MessageBoxIcon::Exclamation, -1},
        {31106, no, true, "abc このまま続行しますか？", "DirectXの警告", MessageBoxButtons::YesNo,
         MessageBoxIcon::Exclamation, 1},
        {0, yes, false, "", "", MessageBoxButtons::Ok, MessageBoxIcon::Stop, -1},
        {9999, yes, false, "", "", MessageBoxButtons::Ok, MessageBoxIcon::Stop, -1},
        {41000, yes, false, "", "", MessageBoxButtons::Ok, MessageBoxIcon::Stop, -1},
        {99999, yes, false, "", "", MessageBoxButtons::Ok, MessageBoxIcon::Stop, -1},
        {-11101, yes, false, "", "", MessageBoxButtons::Ok, MessageBoxIcon::Stop, -1},
    };
    for (const ReportCase& c : cases) {
        ScopedExitHook exitHook;
        RecordingMessageBox box;
        box.Answer(c.answer);
        CDirectXErrorReporter reporter("name");
        // No case uses 5, so the later check proves that the code is stored even for 0 and the
        // other silent codes.
        reporter.m_lastCode = 5;
        const int status = ExitStatusOf([&] { reporter.Report(c.code, "abc"); });
        EXPECT_EQ(status, c.exitStatus) << c.code;
        EXPECT_EQ(reporter.m_lastCode, c.code);
        if (!c.showsBox) {
            EXPECT_TRUE(box.shown.empty()) << c.code;
            continue;
        }
        // Stops the test here on a wrong count, because the lines below index the first box.
        ASSERT_EQ(box.shown.size(), 1u) << c.code;
        EXPECT_EQ(box.shown[0].text, c.text) << c.code;
        EXPECT_EQ(box.shown[0].caption, c.caption) << c.code;
        EXPECT_EQ(box.shown[0].buttons, c.buttons) << c.code;
        EXPECT_EQ(box.shown[0].icon, c.icon) << c.code;
    }
}

TEST(CDirectXErrorReporter, ReportCodeUsesTheName) {
    ScopedExitHook exitHook;
    RecordingMessageBox box;
    CDirectXErrorReporter input("DirectInputのｴﾗｰ");
    EXPECT_EQ(ExitStatusOf([&] { input.ReportCode(13103); }), 1);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, "DirectInputのｴﾗｰ 強制終了します。");
    EXPECT_EQ(input.m_lastCode, 13103);
}

TEST(CDirectXErrorReporter, TheBoxesCanBeShownDirectly) {
    ScopedExitHook exitHook;
    RecordingMessageBox box;
    CDirectXErrorReporter reporter("x");
    reporter.ShowWarning("SetColorKeyのｴﾗｰです");
    EXPECT_EQ(ExitStatusOf([&] { reporter.ShowFatal(""); }), 1);
    // AskContinue is called outside ExitStatusOf, so the answer must be the one that returns.
    box.Answer(MessageBoxAnswer::Yes);
    reporter.AskContinue("%s");
    ASSERT_EQ(box.shown.size(), 3u);
    EXPECT_EQ(box.shown[0].text, "SetColorKeyのｴﾗｰです このまま続行します。");
    EXPECT_EQ(box.shown[1].text, " 強制終了します。");
    // The caller's text is put in as it is, never read as a format.
    EXPECT_EQ(box.shown[2].text, "%s このまま続行しますか？");
    EXPECT_EQ(reporter.m_lastCode, 0);
}

// EXPECT_EXIT runs the statement in a child process, so the exit does not take the test run with
// it.
TEST(CDirectXErrorReporter, AFatalReportReallyEndsTheProcessWithStatusOne) {
    RecordingMessageBox box;
    CDirectXErrorReporter reporter("x");
    EXPECT_EXIT(reporter.Report(11102, "t"), testing::ExitedWithCode(1), "");
}

} // namespace
