// The screens over a match in the window: a match's results and the arcade's final screen are
// drawn over the picture (the playfields under them as they stood), and worked with Enter.
// With ZANBIT_SHOTS set to a folder, the pictures are kept there.
#include "app/CMainFrame.h"
#include "app/qt/CGameView.h"
#include "app/qt/CMainWindow.h"
#include "app/qt/COverlayPainter.h"
#include "host/input/KeyboardState.h"
#include "host/resources/ResourceTable.h"
#include "qt/QtTestApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

class MatchScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureQtApplication();
        RegisterEmbeddedResources();
    }

    void Open(const char* ext) {
        ASSERT_TRUE(m_folder.isValid());
        const QString res = QStringLiteral(ZANBIT_GENERATED_RES);
        ASSERT_TRUE(QFile::copy(res + "/Enemy.dat", m_folder.filePath("Enemy.dat")));
        ASSERT_TRUE(QFile::copy(res + "/Zanbit.ini", m_folder.filePath("Zanbit.ini")));
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
        std::ofstream("ZanbitEx.ini") << ext;
        host::KeyboardState::ReleaseAll();
        m_window = std::make_unique<CMainWindow>();
        m_frame = std::make_unique<CMainFrame>(m_window.get());
        m_window->AttachFrame(m_frame.get());
        ASSERT_TRUE(ShowAndWait(m_window.get()));
    }

    void TearDown() override {
        m_frame.reset();
        m_window.reset();
        if (!m_previous.isEmpty()) {
            QDir::setCurrent(m_previous);
        }
        host::KeyboardState::ReleaseAll();
    }

    void Key(int qtKey, unsigned scanCode) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, scanCode, 0, 0);
        QApplication::sendEvent(m_window.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, scanCode, 0, 0);
        QApplication::sendEvent(m_window.get(), &release);
    }

    // Beats one ship and ticks until its round is over or a screen over the match shows.
    void EndRound(int beaten) {
        CBattle& battle = m_frame->Battle();
        while (battle.m_roundResult != RESULT_NONE && !ScreenShown()) {
            m_frame->OnTimer();
        }
        battle.m_ships[beaten].m_damage = 100;
        for (int i = 0; i < END_PICTURES_LAST_FRAME + 10 && !ScreenShown(); ++i) {
            m_frame->OnTimer();
            if (battle.m_roundResult == RESULT_NONE && i > 0) {
                break;
            }
        }
    }
    bool ScreenShown() const {
        const OverlayModel model = m_window->View()->Overlay();
        return model.results.shown || model.arcade.screen == ARCADE_SCREEN_LOST ||
               model.arcade.screen == ARCADE_SCREEN_FINAL;
    }

    QImage Shown() {
        m_window->View()->repaint();
        QApplication::processEvents();
        return m_window->View()->grab().toImage();
    }
    static int Count(const QImage& image, const QRect& box, const QColor& colour) {
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                n += QColor(image.pixel(x, y)) == colour ? 1 : 0;
            }
        }
        return n;
    }
    // Pixels of the overlay's highlight colour: its headings and chosen items.
    static int Highlighted(const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                n += QColor(image.pixel(x, y)) == COverlayPainter::HIGHLIGHT ? 1 : 0;
            }
        }
        return n;
    }
    static void Keep(const QImage& image, const char* name) {
        if (const char* folder = std::getenv("ZANBIT_SHOTS")) {
            image.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name)));
        }
    }

    QTemporaryDir m_folder;
    QString m_previous;
    std::unique_ptr<CMainWindow> m_window;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(MatchScreens, TheResultsAreDrawnOverThePictureAndEnterTakesTheRematch) {
    Open("mode=1\ncpuLevel=3\ncpuMatchLength=2\n");
    Key(Qt::Key_Space, 65);
    for (int i = 0; i < 3; ++i) {
        m_frame->OnTimer();
    }
    EndRound(1);
    EndRound(0);
    const QImage during = Shown();
    EndRound(1);
    ASSERT_TRUE(m_window->View()->Overlay().results.shown);
    const QImage results = Shown();
    Keep(results, "results.png");
    EXPECT_GT(Highlighted(results), 300) << "the winner and the chosen item";
    EXPECT_LT(Highlighted(during), 50);
    const OverlayResults shown = m_window->View()->Overlay().results;
    EXPECT_EQ(shown.winner, 0);
    EXPECT_EQ(shown.wins[0], 2);
    EXPECT_EQ(shown.wins[1], 1);
    EXPECT_EQ(shown.cpuLevels[1], 3);
    // The results stand still over the last round's picture.
    m_frame->OnTimer();
    EXPECT_EQ(Shown(), results);

    Key(Qt::Key_Return, 36); // the first item: rematch
    m_frame->OnTimer();
    EXPECT_FALSE(m_window->View()->Overlay().results.shown);
    EXPECT_FALSE(m_frame->TitleActive());
    EXPECT_EQ(m_frame->MatchResults()->Score().Rounds(), 0);
}

TEST_F(MatchScreens, TheArcadesFinalScreenShowsTheLaddersResult) {
    Open("");
    m_frame->OnTimer();
    m_frame->OnArcade();
    m_frame->OnTimer();
    // The opponent over the match, then a challenger's match over it.
    EXPECT_EQ(m_window->View()->Overlay().arcade.screen, ARCADE_SCREEN_MATCH);
    const QImage match = Shown();
    Keep(match, "arcade-match.png");
    // It stays clear of the wins at the top of the picture (the overlay's panels are framed
    // in this colour, which the game's own pictures never use).
    const QRect picture = m_window->View()->PictureArea();
    const int scale = picture.width() / COverlayPainter::GAME_WIDTH;
    const QRect wins(picture.left() + 200 * scale, picture.top(), 80 * scale, 24 * scale);
    EXPECT_EQ(Count(match, wins, QColor(120, 140, 220)), 0) << "a panel over the wins";
    Key(Qt::Key_Space, 65);
    m_frame->OnTimer();
    EXPECT_TRUE(m_window->View()->Overlay().arcade.challenge);
    Keep(Shown(), "arcade-challenger.png");
    EndRound(1);
    EndRound(1);
    // Lost: the continue is offered over the picture, and Enter takes it.
    EndRound(0);
    EndRound(0);
    ASSERT_EQ(m_window->View()->Overlay().arcade.screen, ARCADE_SCREEN_LOST);
    const QImage lost = Shown();
    Keep(lost, "arcade-lost.png");
    EXPECT_GT(Highlighted(lost), 100) << "the chosen item";
    Key(Qt::Key_Return, 36);
    m_frame->OnTimer();
    EXPECT_EQ(m_window->View()->Overlay().arcade.screen, ARCADE_SCREEN_MATCH);
    for (int stage = 0; stage < LADDER_OPPONENTS; ++stage) {
        EndRound(1);
        EndRound(1);
    }
    const OverlayModel model = m_window->View()->Overlay();
    ASSERT_EQ(model.arcade.screen, ARCADE_SCREEN_FINAL);
    EXPECT_EQ(model.arcade.continues, 1);
    EXPECT_TRUE(model.arcade.finished);
    EXPECT_TRUE(model.arcade.newRecord);
    EXPECT_EQ(model.arcade.itemCount, 1);
    const QImage final = Shown();
    Keep(final, "arcade-final.png");
    EXPECT_GT(Highlighted(final), 300) << "ALL CLEAR and the chosen item";
    Key(Qt::Key_Return, 36);
    m_frame->OnTimer();
    EXPECT_TRUE(m_frame->TitleActive());
}

} // namespace
