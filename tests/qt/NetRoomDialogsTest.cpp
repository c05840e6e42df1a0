/*
 * Drives the net play dialogs through real Qt widgets, from single fields up to a match between
 * two windows. The dialog tests fill widgets found by object name, call accept or reject directly
 * and read the result back. The room test needs more: a lobby process on loopback, two window and
 * frame pairs in a temporary current directory, and an event loop pumped by hand. There the code
 * travels from the lobby to the host's waiting box, and from that box to the joiner's frame.
 */
#include "app/CMainFrame.h"
#include "app/ExtSettings.h"
#include "app/MenuCommands.h"
#include "app/qt/CMainWindow.h"
#include "app/qt/CNetServersDlg.h"
#include "app/qt/CNetWaitingBox.h"
#include "host/net/LocalAddresses.h"
#include "host/resources/ResourceTable.h"
#include "qt/QtTestApp.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

class NetRoomDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQtApplication(); }

    // With ZANBIT_SHOTS set, a picture of the widget there, to be looked at.
    static void Shoot(QWidget* widget, const char* name) {
        // Without the variable nothing is drawn or saved. Give it an absolute path: RoomWindows
        // changes the current directory to a temporary folder, where a relative one would be
        // resolved.
        if (const char* folder = std::getenv("ZANBIT_SHOTS")) {
            widget->grab().save(QDir(QString::fromUtf8(folder)).filePath(name));
        }
    }
};

QLineEdit* Field(const QWidget& dialog, const char* name) {
    // The callers dereference the result at once, so the name has to match the object name set in
    // the dialog.
    auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(field, nullptr) << name;
    return field;
}

TEST_F(NetRoomDialogs, TheServersDialogShowsTheSettingsAndTakesOnlyUsableOnes) {
    ExtSettings ext;
    std::strcpy(ext.m_netLobby, "lobby.example");
    std::strcpy(ext.m_netTurnUser, "zan");
    CNetServersDlg dialog(ext);
    ASSERT_TRUE(ShowAndWait(&dialog));
    EXPECT_EQ(Field(dialog, "netLobby")->text(), QStringLiteral("lobby.example"));
    EXPECT_EQ(Field(dialog, "netTurnUser")->text(), QStringLiteral("zan"));
    EXPECT_EQ(Field(dialog, "netTurnPassword")->echoMode(), QLineEdit::Password);
    auto* problem = dialog.findChild<QLabel*>(QStringLiteral("netServersProblem"));
    ASSERT_NE(problem, nullptr);

    // Each refused value keeps the dialog open and says which one is wrong.
    const struct {
        const char* lobby;
        const char* stun;
        const char* turn;
        const char* password;
        const char* says;
    } refused[] = {
        {"two words", "", "", "", "ﾛﾋﾞｰ"},
        {"lobby.example:0", "", "", "", "ﾛﾋﾞｰ"},
        {"lobby.example", "stun.example", "", "", "STUN"},
        {"lobby.example", "", "turn.example:", "pw", "TURN"},
        {"lobby.example", "", "turn.example:3478", "", "ﾕｰｻﾞｰとﾊﾟｽﾜｰﾄﾞ"},
        {"lobby.example", "", "", "a b", "空白"},
    };
    // The loop never touches the user field, which stays "zan" from the settings: the fifth row
    // therefore has a good TURN address and a user, and lacks only the password. Rows three to six
    // expect another field to be blamed, so a lobby without a port has to pass, while a STUN
    // server without one does not.
    for (const auto& c : refused) {
        // All four fields are written on each pass, so a bad value from the row before cannot
        // cause the refusal.
        Field(dialog, "netLobby")->setText(QString::fromUtf8(c.lobby));
        Field(dialog, "netStun")->setText(QString::fromUtf8(c.stun));
        Field(dialog, "netTurn")->setText(QString::fromUtf8(c.turn));
        Field(dialog, "netTurnPassword")->setText(QString::fromUtf8(c.password));
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()) << c.lobby << " " << c.stun << " " << c.turn;
        EXPECT_TRUE(problem->isVisible());
        EXPECT_TRUE(problem->text().contains(QString::fromUtf8(c.says)))
            << problem->text().toStdString();
    }
    Shoot(&dialog, "servers-refused.png");

    // The spaces around the address have to be gone from Lobby() below. The same dialog is used on
    // purpose: earlier refusals must not keep it from accepting good values.
    Field(dialog, "netLobby")->setText(QStringLiteral(" lobby.example:47810 "));
    Field(dialog, "netStun")->setText(QStringLiteral("203.0.113.1:3478"));
    Field(dialog, "netTurn")->setText(QStringLiteral("203.0.113.1:3478"));
    Field(dialog, "netTurnPassword")->setText(QStringLiteral("secret"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Lobby(), QStringLiteral("lobby.example:47810"));
    EXPECT_EQ(dialog.Stun(), QStringLiteral("203.0.113.1:3478"));
    EXPECT_EQ(dialog.Turn(), QStringLiteral("203.0.113.1:3478"));
    EXPECT_EQ(dialog.TurnUser(), QStringLiteral("zan"));
    EXPECT_EQ(dialog.TurnPassword(), QStringLiteral("secret"));

    // No lobby at all is a choice too: codes off.
    CNetServersDlg off(ExtSettings{});
    // The dialog is never shown; a fresh QDialog has the result Rejected, so Accepted can only
    // come from this call.
    off.accept();
    EXPECT_EQ(off.result(), QDialog::Accepted);
    EXPECT_TRUE(off.Lobby().isEmpty());
}

TEST_F(NetRoomDialogs, TheWaitingBoxShowsTheRoomCodeLargeAndCopiesIt) {
    CNetWaitingBox box;
    box.setLabelText(QStringLiteral("接続を待っています..."));
    ASSERT_TRUE(ShowAndWait(&box));
    auto* code = box.findChild<QLabel*>(QStringLiteral("netRoomCode"));
    auto* copy = box.findChild<QPushButton*>(QStringLiteral("netCopyCode"));
    ASSERT_NE(code, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(code->isVisible()) << "by address: no code";
    EXPECT_FALSE(copy->isVisible());

    // The box is already on screen, so the label and the button have to appear in place, without a
    // second show.
    box.SetRoomCode(QStringLiteral("AB2C3D"));
    EXPECT_TRUE(code->isVisible());
    EXPECT_EQ(code->text(), QStringLiteral("AB2C3D"));
    // With a box font of 12 pixels, for example, the code needs at least 24.
    EXPECT_GE(code->fontInfo().pixelSize(), 2 * box.fontInfo().pixelSize()) << "large";
    // Other text goes in first, so the check below passes only if the click really copied the
    // code.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("AB2C3D"));
    Shoot(&box, "waiting-room-code.png");

    QSignalSpy canceled(&box, &CNetWaitingBox::canceled);
    box.reject();
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_FALSE(box.isVisible());
}

// Two windows meet by a room code through a lobby of the test's own (zanbit-lobby on
// 127.0.0.1), as two players would: the host's "ﾈｯﾄ対戦 ﾎｽﾄ" shows the code, the joiner types it.
class RoomWindows : public NetRoomDialogs {
protected:
    void SetUp() override {
        RegisterEmbeddedResources();
        ASSERT_TRUE(m_folder.isValid());
        const QString res = QStringLiteral(ZANBIT_GENERATED_RES);
        ASSERT_TRUE(QFile::copy(res + "/Enemy.dat", m_folder.filePath("Enemy.dat")));
        ASSERT_TRUE(QFile::copy(res + "/Zanbit.ini", m_folder.filePath("Zanbit.ini")));
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
        // Offset 0 is the lobby's port; the match uses offset 1.
        m_lobbyAddress = QStringLiteral("127.0.0.1:%1").arg(OwnPort(0));
        m_lobby.start(QStringLiteral(ZANBIT_LOBBY), {QStringLiteral("--listen"), m_lobbyAddress});
        ASSERT_TRUE(m_lobby.waitForStarted(5000));
        // A started process need not have its port open yet, so its first output is awaited before
        // any window can ask it for a room.
        ASSERT_TRUE(m_lobby.waitForReadyRead(5000)) << "the lobby says it listens";
        for (int i = 0; i < 2; ++i) {
            m_windows[i] = std::make_unique<CMainWindow>();
            m_frames[i] = std::make_unique<CMainFrame>(m_windows[i].get());
            m_windows[i]->AttachFrame(m_frames[i].get());
            ASSERT_TRUE(ShowAndWait(m_windows[i].get()));
        }
    }

    void TearDown() override {
        // Each frame was built with a raw pointer to its window, so the frame goes first. This
        // also runs when SetUp stopped halfway, and resetting an empty pointer does nothing.
        for (int i = 0; i < 2; ++i) {
            m_frames[i].reset();
            m_windows[i].reset();
        }
        m_lobby.kill();
        m_lobby.waitForFinished(5000);
        QDir::setCurrent(m_previous);
    }

    // Both windows live on this one thread, so each round moves host and joiner alike. The
    // condition is tested before the clock: if it already holds, no event is processed.
    static bool PumpUntil(const std::function<bool()>& done, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > ms) {
                return false;
            }
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return true;
    }

    // Ports of this process's own (other tests use theirs).
    static int OwnPort(int offset) {
        // Process 12345 gets 40000 + 2345 * 2 = 44690 for offset 0 and 44691 for offset 1. Each
        // process id has two ports, so an offset of 2 would land on its neighbour's.
        return 40000 + static_cast<int>(QCoreApplication::applicationPid() % 10000) * 2 + offset;
    }

    QTemporaryDir m_folder;
    QString m_previous;
    QProcess m_lobby;
    QString m_lobbyAddress;
    std::unique_ptr<CMainWindow> m_windows[2];
    std::unique_ptr<CMainFrame> m_frames[2];
};

TEST_F(RoomWindows, TheHostsWaitingBoxShowsTheCodeAndTheJoinerOfItPlays) {
    char addresses[4][host::LocalAddresses::CHARS];
    // Only the count matters here; the addresses themselves are not used.
    if (host::LocalAddresses::List(addresses, 4) == 0) {
        GTEST_SKIP() << "ICE needs an address of this machine other than loopback";
    }
    for (auto& frame : m_frames) {
        frame->SetNetServers(m_lobbyAddress.toStdString(), "", "", "", "");
    }
    // The host's dialog, answered as a player would: its port, then OK.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QSpinBox*>(QStringLiteral("netPort"))->setValue(OwnPort(1));
        dialog->accept();
    });
    m_windows[0]->CommandAction(ID_MODE_NET_HOST)->trigger();
    // The box may not exist yet, and its code stays empty until the lobby has answered, so both
    // are checked in that order.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return m_windows[0]->NetWaitingDialog() &&
                   !m_windows[0]->NetWaitingDialog()->RoomCode().isEmpty();
        },
        10000))
        << "the lobby gave the room a code";
    // Kept as a copy, since the box is gone once the match starts.
    const QString code = m_windows[0]->NetWaitingDialog()->RoomCode();
    EXPECT_STREQ(m_frames[0]->Net()->RoomCode(), code.toLatin1().constData());
    Shoot(m_windows[0]->NetWaitingDialog(), "host-waiting.png");

    // Typed in lower case on purpose: "ab2c3d" has to find the room "AB2C3D".
    ASSERT_TRUE(m_frames[1]->OnNetJoin(code.toLower().toStdString(), OwnPort(1)));
    ASSERT_TRUE(
        PumpUntil([&] { return m_frames[0]->NetPlaying() && m_frames[1]->NetPlaying(); }, 15000));
    EXPECT_EQ(m_windows[0]->NetWaitingDialog(), nullptr) << "the box goes once the match is on";
    EXPECT_STREQ(m_frames[1]->Ext().m_netHost, "") << "a code is not kept as the host";
    m_frames[1]->CancelNet();
    m_frames[0]->CancelNet();
}

} // namespace
