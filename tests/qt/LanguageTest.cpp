// The window's language: English installed and taken back, and the game's own boxes translated
// a line at a time, what the game put between the fixed lines passing as it is.
#include "app/ExtSettings.h"
#include "app/qt/CLanguage.h"
#include "app/qt/CQtMessageBox.h"
#include "qt/QtTestApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Both tests apply a language through a CLanguage local to the test, so what it installed goes
// when it leaves scope and the next test starts from the Japanese source texts. Menu text is read
// by a direct translation lookup, box text by a timer while the box is open.
class Language : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQtApplication(); }
};

// Looks the text up anew on each call, so the result follows whatever is installed at that moment;
// with no translation found, Qt hands back the source text itself.
QString MenuTitle() {
    return QCoreApplication::translate("CMainWindow", "ｹﾞｰﾑ(&G)");
}

TEST_F(Language, EnglishIsInstalledAndTakenBack) {
    EXPECT_EQ(MenuTitle(), QStringLiteral("ｹﾞｰﾑ(&G)")) << "the game's own texts without any";
    {
        CLanguage language;
        ASSERT_TRUE(language.Apply(LANGUAGE_ENGLISH)) << "the English built into the program";
        EXPECT_EQ(language.Current(), LANGUAGE_ENGLISH);
        EXPECT_EQ(MenuTitle(), QStringLiteral("&Game"));
        language.Apply(LANGUAGE_JAPANESE);
        EXPECT_EQ(language.Current(), LANGUAGE_JAPANESE);
        EXPECT_EQ(MenuTitle(), QStringLiteral("ｹﾞｰﾑ(&G)"));
        // A language the game does not know is its own.
        language.Apply(7);
        EXPECT_EQ(language.Current(), LANGUAGE_JAPANESE);
        // English goes in once more so that leaving the block has something to take back; from
        // Japanese the last check would pass regardless.
        language.Apply(LANGUAGE_ENGLISH);
    }
    EXPECT_EQ(MenuTitle(), QStringLiteral("ｹﾞｰﾑ(&G)")) << "gone with the window's language";
}

TEST_F(Language, TheGamesBoxesAreTranslatedALineAtATime) {
    CLanguage language;
    ASSERT_TRUE(language.Apply(LANGUAGE_ENGLISH));
    CQtMessageBox box;
    QString shown;
    QString yes;
    QTimer poll;
    // Show holds the test until the box closes, so the box has to be read and dismissed from the
    // timer, which fires inside the box's own event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = open->text();
            // button() gives null for a button the box lacks, as with the first, Ok-only box.
            yes =
                open->button(QMessageBox::Yes) ? open->button(QMessageBox::Yes)->text() : QString();
            open->reject();
        }
    });
    poll.start(20);
    box.Show("設定を保存できませんでした。\nZanbitEx.ini: cannot write: No space left on "
             "device\n変更した設定はゲームを終えるまで有効です。",
             "Zanbit", host::MessageBoxButtons::Ok, host::MessageBoxIcon::Exclamation);
    EXPECT_EQ(shown, QStringLiteral("The settings could not be saved.\nZanbitEx.ini: cannot write: "
                                    "No space left on device\nThe changed settings hold until "
                                    "the game ends."));
    box.Show("試合を終了しますか?", "Zanbit", host::MessageBoxButtons::YesNo,
             host::MessageBoxIcon::Information);
    poll.stop();
    EXPECT_EQ(shown, QStringLiteral("End the match?"));
    EXPECT_EQ(yes, QStringLiteral("&Yes"));
}

} // namespace
