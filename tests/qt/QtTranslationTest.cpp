/*
 * Checks that installing the Qt translation turns the labels of Qt's own dialogs Japanese while
 * the texts passed in by the game stay unchanged. The helpers build a new dialog on each call and
 * read its texts, so calls before and after InstallQtTranslation can be compared. The translator
 * belongs to the fixture and is taken out of the application after each test, which lets the next
 * one start from English.
 */
#include "app/qt/QtTranslation.h"
#include "qt/QtTestApp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// The text is copied out before the box, which owns the button, is destroyed.
QString CancelText() {
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

// Qt's own file dialog as the replays open it: the game's title and filters, Qt's labels.
struct FileDialogTexts {
    QString title;
    QStringList filters;
    QStringList labels;
};

FileDialogTexts ReplayDialogTexts() {
    QFileDialog dialog(nullptr, QStringLiteral("ﾘﾌﾟﾚｲ再生"), QDir::tempPath(),
                       QStringLiteral("ﾘﾌﾟﾚｲ (*.zrp);;すべてのﾌｧｲﾙ (*)"));
    // A native dialog would have no Qt label widgets for findChildren to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    FileDialogTexts texts{dialog.windowTitle(), dialog.nameFilters(), {}};
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // Empty labels have nothing to translate and would fail the kana check later.
        if (!label->text().isEmpty()) {
            texts.labels << label->text();
        }
    }
    texts.labels.sort();
    return texts;
}

// Whether a text holds kana, as the Japanese catalogue's words do.
bool HasKana(const QString& text) {
    // Covers the hiragana and full-width katakana blocks, then half-width katakana. "キャンセル"
    // matches at its first letter, U+30AD; "Cancel" never does, nor does an empty text or one
    // written only in kanji.
    for (const QChar c : text) {
        if ((c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) ||
            (c.unicode() >= 0xFF66 && c.unicode() <= 0xFF9D)) {
            return true;
        }
    }
    return false;
}

class QtTranslation : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQtApplication(); }
    // The application keeps only a pointer to the translator, so it is removed before the member
    // goes away. Removing one that was never installed does no harm.
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

    QTranslator m_translator;
};

TEST_F(QtTranslation, QtsOwnDialogTextsReadInJapaneseAndTheGamesStayAsTheyAre) {
    const QString english = CancelText();
    const FileDialogTexts before = ReplayDialogTexts();
    ASSERT_FALSE(HasKana(english));
    // An empty list would let both label loops pass without checking anything.
    ASSERT_FALSE(before.labels.isEmpty());
    for (const QString& label : before.labels) {
        EXPECT_FALSE(HasKana(label)) << label.toStdString();
    }

    ASSERT_TRUE(InstallQtTranslation(&m_translator));
    EXPECT_EQ(CancelText(), QStringLiteral("キャンセル"));
    const FileDialogTexts after = ReplayDialogTexts();
    ASSERT_EQ(after.labels.size(), before.labels.size());
    for (const QString& label : after.labels) {
        EXPECT_TRUE(HasKana(label)) << label.toStdString();
    }
    EXPECT_EQ(after.title, before.title);
    EXPECT_EQ(after.filters, before.filters);
    // Pins the title to its literal, since the comparison above would also hold for two equally
    // wrong titles.
    EXPECT_EQ(after.title, QStringLiteral("ﾘﾌﾟﾚｲ再生"));
}

TEST_F(QtTranslation, WithoutTheCatalogueNothingIsInstalledAndQtStaysInEnglish) {
    const QString english = CancelText();
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    EXPECT_FALSE(InstallQtTranslation(&m_translator, empty.path()));
    EXPECT_TRUE(m_translator.isEmpty());
    EXPECT_EQ(CancelText(), english);
    // A file of that name that is no catalogue is no better.
    QFile broken(empty.filePath(QStringLiteral("qtbase_ja.qm")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a catalogue");
    // Closing flushes the bytes to disk before the loader reads the file.
    broken.close();
    EXPECT_FALSE(InstallQtTranslation(&m_translator, empty.path()));
    EXPECT_EQ(CancelText(), english);
}

} // namespace
