#include "app/ExtSettings.h"
#include "app/qt/CNetServersDlg.h"
#include "app/qt/CNetWaitingBox.h"
#include "qt/QtTestApp.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

class NetRoomDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQtApplication(); }

    // With ZANBIT_SHOTS set, a picture of the widget there, to be looked at.
    static void Shoot(QWidget* widget, const char* name) {
        if (const char* folder = std::getenv("ZANBIT_SHOTS")) {
            widget->grab().save(QDir(QString::fromUtf8(folder)).filePath(name));
        }
    }
};

QLineEdit* Field(const QWidget& dialog, const char* name) {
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
    for (const auto& c : refused) {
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

    box.SetRoomCode(QStringLiteral("AB2C3D"));
    EXPECT_TRUE(code->isVisible());
    EXPECT_EQ(code->text(), QStringLiteral("AB2C3D"));
    EXPECT_GE(code->fontInfo().pixelSize(), 2 * box.fontInfo().pixelSize()) << "large";
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("AB2C3D"));
    Shoot(&box, "waiting-room-code.png");

    QSignalSpy canceled(&box, &CNetWaitingBox::canceled);
    box.reject();
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_FALSE(box.isVisible());
}

} // namespace
