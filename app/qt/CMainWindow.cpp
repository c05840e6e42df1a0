#include "app/qt/CMainWindow.h"

#include "app/CMainFrame.h"
#include "app/PictureRect.h"
#include "app/qt/CAboutDlg.h"
#include "app/qt/CGameView.h"
#include "app/qt/CKeyConfigDlg.h"
#include "app/qt/CNetServersDlg.h"
#include "app/qt/CNetWaitingBox.h"
#include "app/qt/CPadNavigator.h"
#include "app/qt/CReplayBrowserDlg.h"
#include "app/qt/CSoundConfigDlg.h"
#include "app/qt/CVideoExportDialog.h"
#include "app/qt/CVolumeDlg.h"
#include "app/qt/CWarningDlg.h"
#include "app/qt/ScanCodeTable.h"
#include "arcade/MatchTime.h"
#include "host/input/KeyboardState.h"
#include "host/net/LocalAddresses.h"
#include "host/resources/ResourceTable.h"
#include "host/ui/MessageBox.h"
#include "net/CNetStart.h"
#include "platform/GameIds.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QUrl>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int FRAME_TIMER_MS = 10;
const char* const HELP_DOCUMENT = "Zanbit.html";
const char* const HELP_DOCUMENT_ENGLISH = "Zanbit-en.html"; // the same page, English first

// "ｻｰﾊﾞｰ(&S)...": the lobby and the STUN and TURN servers, kept at once; changed is told.
void AddServersButton(QDialog* dialog, QFormLayout* layout, CMainFrame* frame,
                      const std::function<void()>& changed) {
    auto* servers =
        new QPushButton(QCoreApplication::translate("CMainWindow", "ｻｰﾊﾞｰ(&S)..."), dialog);
    servers->setObjectName(QStringLiteral("netServers"));
    QObject::connect(servers, &QPushButton::clicked, dialog, [dialog, frame, changed] {
        CNetServersDlg edit(frame->Ext(), dialog);
        if (edit.exec() == QDialog::Accepted) {
            frame->SetNetServers(edit.Lobby().toStdString(), edit.Stun().toStdString(),
                                 edit.Turn().toStdString(), edit.TurnUser().toStdString(),
                                 edit.TurnPassword().toStdString());
            changed();
        }
    });
    layout->addRow(QString(), servers);
}

// The rows both net dialogs share: the input delay (自動, from the ping, or a number of frames)
// and the room password, which is never shown nor written to a file.
void AddNetOptions(QDialog* dialog, QFormLayout* layout, int delay, QComboBox** delayBox,
                   QLineEdit** password) {
    *delayBox = new QComboBox(dialog);
    (*delayBox)->setObjectName(QStringLiteral("netDelay"));
    (*delayBox)->addItem(QCoreApplication::translate("CMainWindow", "自動"), NET_DELAY_AUTO);
    for (int frames = 0; frames <= NET_MAX_DELAY; ++frames) {
        (*delayBox)->addItem(QString::number(frames), frames);
    }
    const int index = (*delayBox)->findData(delay);
    (*delayBox)->setCurrentIndex(index < 0 ? 0 : index);
    layout->addRow(QCoreApplication::translate("CMainWindow", "入力遅延(&D):"), *delayBox);
    *password = new QLineEdit(dialog);
    (*password)->setObjectName(QStringLiteral("netPassword"));
    (*password)->setEchoMode(QLineEdit::Password);
    (*password)->setMaxLength(static_cast<int>(NET_PASSWORD_CHARS));
    (*password)->setPlaceholderText(QCoreApplication::translate("CMainWindow", "なし"));
    layout->addRow(QCoreApplication::translate("CMainWindow", "ﾊﾟｽﾜｰﾄﾞ(&W):"), *password);
}

// The match's UDP port, from the settings.
void AddPortRow(QDialog* dialog, QFormLayout* layout, const ExtSettings& ext,
                const char* portObject, int maxPort, QSpinBox** port) {
    *port = new QSpinBox(dialog);
    (*port)->setObjectName(QString::fromLatin1(portObject));
    (*port)->setRange(1, maxPort);
    (*port)->setValue(ext.m_netPort);
    layout->addRow(QCoreApplication::translate("CMainWindow", "ﾎﾟｰﾄ(&P):"), *port);
}

// OK and Cancel at the dialog's foot.
void AddOkCancel(QDialog* dialog, QFormLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

// The label of the field that names the other side: with a lobby set, it takes a room's code
// as well as an address.
QString PlaceLabel(const ExtSettings& ext) {
    return ext.m_netLobby[0] != '\0'
               ? QCoreApplication::translate("CMainWindow", "ﾙｰﾑｺｰﾄﾞかｱﾄﾞﾚｽ(&A):")
               : QCoreApplication::translate("CMainWindow", "ﾎｽﾄ名かｱﾄﾞﾚｽ(&A):");
}

// The join and watch dialogs' rows for where the match is: the host (or a room's code, with a
// lobby set) and the match's UDP port, from the settings; names: the fields' object names.
void AddPlaceRows(QDialog* dialog, QFormLayout* layout, const ExtSettings& ext,
                  const char* hostObject, const char* portObject, int maxPort, QLineEdit** hostName,
                  QSpinBox** port) {
    *hostName = new QLineEdit(QString::fromUtf8(ext.m_netHost), dialog);
    (*hostName)->setObjectName(QString::fromLatin1(hostObject));
    (*hostName)->setMaxLength(EXT_NET_HOST_MAX);
    if ((*hostName)->text().isEmpty()) {
        (*hostName)->setText(QStringLiteral("127.0.0.1"));
    }
    layout->addRow(PlaceLabel(ext), *hostName);
    AddPortRow(dialog, layout, ext, portObject, maxPort, port);
}

// The host's waiting box: where the one who joins finds this machine.
QString HostWaitingText(int port) {
    char addresses[8][host::LocalAddresses::CHARS];
    const int count = host::LocalAddresses::List(addresses, 8);
    QString text =
        QCoreApplication::translate("CMainWindow", "接続を待っています...\n\nこのﾏｼﾝのｱﾄﾞﾚｽ:");
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral("\n    ") + QString::fromLatin1(addresses[i]);
    }
    if (count == 0) {
        text += QCoreApplication::translate("CMainWindow", "\n    (見つかりません)");
    }
    text += QCoreApplication::translate(
                "CMainWindow",
                "\nﾎﾟｰﾄ: %1 (UDP)\n\nｲﾝﾀｰﾈｯﾄ越しなら、ﾙｰﾀｰでこのﾎﾟｰﾄを転送してください。")
                .arg(port);
    return text;
}

// Gives an empty icon when the resource is missing or its data cannot be decoded, so the window
// opens without its picture rather than failing.
QIcon IconResource(int id) {
    host::ResourceData resource;
    QPixmap pixmap;
    if (host::FindResource(host::ResourceType::Icon, id, &resource) &&
        pixmap.loadFromData(resource.data, static_cast<uint>(resource.size))) {
        return QIcon(pixmap);
    }
    return QIcon();
}

} // namespace

CMainWindow::CMainWindow() {
    setWindowTitle(QStringLiteral("Zanbit"));
    setWindowIcon(IconResource(ICON_WINDOW));
    m_view = new CGameView(this);
    setCentralWidget(m_view);
    setFocusPolicy(Qt::StrongFocus);
    m_pad = new CPadNavigator(this);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    m_frameTimer.setInterval(FRAME_TIMER_MS);
    connect(&m_frameTimer, &QTimer::timeout, this, &CMainWindow::OnFrameTimer);
    connect(m_view, &CGameView::Resized, this, [this](int width, int height) {
        if (m_created) {
            m_frame->OnSize(width, height);
        }
    });
    connect(m_view, &CGameView::LeftButtonPressed, this, [this] {
        if (m_created) {
            m_frame->OnLButtonDown();
        }
    });
    m_logTicks = qEnvironmentVariableIsSet("ZANBIT_TICK_LOG");
    // Every tick painted, as the screen's refresh allows or not (to compare the two).
    m_paceTicks = !qEnvironmentVariableIsSet("ZANBIT_PAINT_EVERY_TICK");
    CVideoExportDialog::OfferInBrowsers(this);
}

CMainWindow::~CMainWindow() {
    m_frameTimer.stop();
}

void CMainWindow::AttachFrame(CMainFrame* frame) {
    m_frame = frame;
    m_view->SetFrame(frame);
    // The menus are built in the kept language.
    m_language.Apply(frame->Ext().m_language);
    BuildMenu();
    const host::Rect rect = frame->WindowRect();
    m_frameRect = QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // The screen mode's rectangle gives the window's place and the picture's width: under the
    // menu bar the picture shows at that width and its own 3:2 proportions (960x640, twice its
    // size, by default), not squeezed into what is left of the rectangle once the window
    // manager's frame and the menu bar are taken off it.
    m_pictureSize =
        QSize(m_frameRect.width(), m_frameRect.width() * PICTURE_HEIGHT / PICTURE_WIDTH);
    move(m_frameRect.topLeft());
    resize(m_pictureSize.width(), m_pictureSize.height() + menuBar()->sizeHint().height());
    ApplyLayout();
    show();
    m_created = true;
    const QRect picture = m_view->PictureArea();
    m_frame->OnCreate(picture.width(), picture.height());
    if (m_frame->Ext().m_fullscreen != 0) {
        SetFullscreen(true);
    }
    setFocus();
}

void CMainWindow::BuildMenu() {
    QMenu* game = menuBar()->addMenu(tr("ｹﾞｰﾑ(&G)"));
    QMenu* level = game->addMenu(tr("ﾚﾍﾞﾙの設定"));
    m_levelActions[0] = AddCommand(level, tr("簡単"), ID_GAME_LEVEL_EASY);
    m_levelActions[1] = AddCommand(level, tr("普通"), ID_GAME_LEVEL_NORMAL);
    m_levelActions[2] = AddCommand(level, tr("難しい"), ID_GAME_LEVEL_HARD);
    for (QAction* action : m_levelActions) {
        action->setCheckable(true);
    }
    // The check marks are set each time the level menu opens.
    connect(level, &QMenu::aboutToShow, this, [this] {
        for (int i = 0; i < 3; ++i) {
            m_levelActions[i]->setChecked(m_frame->IsLevelChecked(i + 1));
        }
    });
    QMenu* settings = game->addMenu(tr("設定"));
    AddCommand(settings, tr("ｻｳﾝﾄﾞ"), ID_SOUND_SETTINGS);
    QMenu* input = settings->addMenu(tr("入力"));
    AddCommand(input, tr("ﾌﾟﾚｲﾔｰ１"), ID_INPUT_PLAYER1);
    AddCommand(input, tr("ﾌﾟﾚｲﾔｰ２"), ID_INPUT_PLAYER2);
    game->addSeparator();
    AddCommand(game, tr("Zanbitの終了(&X)"), ID_APP_EXIT);

    QMenu* mode = menuBar()->addMenu(tr("ﾓｰﾄﾞ(&M)"));
    BuildModeMenu(mode);

    QMenu* help = menuBar()->addMenu(tr("ﾍﾙﾌﾟ(&H)"));
    AddCommand(help, tr("ﾍﾙﾌﾟ(&H)"), ID_HELP_CONTENTS);
    help->addSeparator();
    AddCommand(help, tr("Zanbitについて (&A)..."), ID_APP_ABOUT);

    // A menu bar menu opening is the menu becoming active: the game pauses. Keys held down
    // now lose their release to the menu, so they are let go here.
    for (QMenu* top : {game, mode, help}) {
        connect(top, &QMenu::aboutToShow, this, [this] {
            host::KeyboardState::ReleaseAll();
            m_frame->OnInitMenu();
        });
        // Escape closes the menu but leaves the menu bar holding the keyboard, its title lit:
        // the player's next keys would move about the menu bar. Once no menu is open any more
        // (moving to the next title opens another), the keyboard is the game's again.
        connect(top, &QMenu::aboutToHide, this, [this] {
            QTimer::singleShot(0, this, [this] {
                if (QApplication::activePopupWidget() == nullptr && focusWidget() == menuBar()) {
                    setFocus(Qt::PopupFocusReason);
                }
            });
        });
    }
}

// The id also becomes the object name, by which CommandAction finds the item again. The lambda
// keeps its own copy of the id, since the parameter is gone by the time the item is chosen.
QAction* CMainWindow::AddCommand(QMenu* menu, const QString& text, unsigned id) {
    QAction* action = menu->addAction(text);
    action->setData(id);
    action->setObjectName(QString::number(id));
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    return action;
}

void CMainWindow::BuildModeMenu(QMenu* mode) {
    // Who plays: radio items, with the CPU's strength in a submenu of its own.
    const struct {
        const char* text;
        unsigned id;
    } modes[] = {{QT_TR_NOOP("2人対戦(&2)"), ID_MODE_TWO_PLAYERS},
                 {QT_TR_NOOP("CPU 対戦(&C)"), ID_MODE_VERSUS_CPU},
                 {QT_TR_NOOP("CPU観戦(&W)"), ID_MODE_CPU_WATCH}};
    auto* modeGroup = new QActionGroup(mode);
    for (int i = 0; i < 3; ++i) {
        const unsigned id = modes[i].id;
        m_modeActions[i] =
            AddModeCommand(mode, tr(modes[i].text), id, [this, id] { m_frame->OnGameMode(id); });
        m_modeActions[i]->setCheckable(true);
        modeGroup->addAction(m_modeActions[i]);
    }
    QMenu* strength = mode->addMenu(tr("CPUの強さ"));
    auto* levelGroup = new QActionGroup(strength);
    for (int level = CPU_LEVEL_MIN; level <= CPU_LEVEL_MAX; ++level) {
        const unsigned id = ID_CPU_LEVEL_1 + static_cast<unsigned>(level - 1);
        QAction* action = AddModeCommand(strength, tr("ﾚﾍﾞﾙ&%1").arg(level), id,
                                         [this, id] { m_frame->OnCpuLevel(id); });
        action->setCheckable(true);
        levelGroup->addAction(action);
        m_cpuLevelActions[level - 1] = action;
    }
    // Player 1's strength when the CPU plays both sides (the one above is player 2's).
    QMenu* strength1 = mode->addMenu(tr("CPUの強さ 1P (観戦)"));
    auto* level1Group = new QActionGroup(strength1);
    for (int level = CPU_LEVEL_MIN; level <= CPU_LEVEL_MAX; ++level) {
        const unsigned id = ID_CPU_LEVEL1_1 + static_cast<unsigned>(level - 1);
        QAction* action = AddModeCommand(strength1, tr("ﾚﾍﾞﾙ&%1").arg(level), id,
                                         [this, id] { m_frame->OnCpuLevel(id); });
        action->setCheckable(true);
        level1Group->addAction(action);
        m_cpuLevel1Actions[level - 1] = action;
    }
    // The length of a match in the mode chosen: each mode keeps its own.
    QMenu* length = mode->addMenu(tr("試合の長さ(&L)"));
    auto* lengthGroup = new QActionGroup(length);
    for (int i = 0; i < MATCH_LENGTH_CHOICES; ++i) {
        const unsigned id = ID_MATCH_LENGTH_FIRST + static_cast<unsigned>(i);
        const QString text = MATCH_LENGTHS[i] == MATCH_ENDLESS
                                 ? tr("無制限(&E)")
                                 : tr("%1本先取(&%1)").arg(MATCH_LENGTHS[i]);
        QAction* action =
            AddModeCommand(length, text, id, [this, id] { m_frame->OnMatchLength(id); });
        action->setCheckable(true);
        lengthGroup->addAction(action);
        m_matchLengthActions[i] = action;
    }
    connect(length, &QMenu::aboutToShow, this, [this] { UpdateModeChecks(); });
    mode->addSeparator();
    QMenu* view = mode->addMenu(tr("表示(&V)"));
    m_viewActions[0] = AddModeCommand(view, tr("全画面(&F)\tF11"), ID_VIEW_FULLSCREEN,
                                      [this] { OnViewCommand(ID_VIEW_FULLSCREEN); });
    m_viewActions[1] = AddModeCommand(view, tr("縦横比を保つ(&K)"), ID_VIEW_KEEP_ASPECT,
                                      [this] { OnViewCommand(ID_VIEW_KEEP_ASPECT); });
    m_viewActions[2] = AddModeCommand(view, tr("整数倍のみ(&W)"), ID_VIEW_WHOLE_MULTIPLES,
                                      [this] { OnViewCommand(ID_VIEW_WHOLE_MULTIPLES); });
    for (QAction* action : m_viewActions) {
        action->setCheckable(true);
    }
    connect(view, &QMenu::aboutToShow, this, [this] {
        m_viewActions[0]->setChecked(isFullScreen());
        m_viewActions[1]->setChecked(m_frame->Ext().m_keepAspect != 0);
        m_viewActions[2]->setChecked(m_frame->Ext().m_integerScale != 0);
    });
    // Written in both scripts, so that anyone finds it; the two languages in their own.
    QMenu* language = mode->addMenu(tr("言語 / Language"));
    auto* languageGroup = new QActionGroup(language);
    const struct {
        const char* text;
        int language;
        unsigned id;
    } languages[] = {{"日本語", LANGUAGE_JAPANESE, ID_LANGUAGE_JAPANESE},
                     {"English", LANGUAGE_ENGLISH, ID_LANGUAGE_ENGLISH}};
    for (int i = 0; i < 2; ++i) {
        const int chosen = languages[i].language;
        m_languageActions[i] =
            AddModeCommand(language, QString::fromUtf8(languages[i].text), languages[i].id,
                           [this, chosen] { OnLanguage(chosen); });
        m_languageActions[i]->setCheckable(true);
        languageGroup->addAction(m_languageActions[i]);
    }
    connect(language, &QMenu::aboutToShow, this, [this] {
        m_languageActions[0]->setChecked(m_language.Current() != LANGUAGE_ENGLISH);
        m_languageActions[1]->setChecked(m_language.Current() == LANGUAGE_ENGLISH);
    });
    AddModeCommand(mode, tr("音量(&O)..."), ID_MODE_VOLUME,
                   [this] { m_frame->OnVolumeSettings(); });
    AddModeCommand(mode, tr("ﾘﾌﾟﾚｲ再生(&R)..."), ID_MODE_REPLAY, [this] { OpenReplay(); });
    AddModeCommand(mode, tr("ｱｰｹｰﾄﾞ(&A)"), ID_MODE_ARCADE, [this] { OpenArcade(); });
    // The best arcade result at the game level, under its command (set as the menu opens).
    m_arcadeBest = mode->addAction(QString());
    m_arcadeBest->setEnabled(false);
    mode->addSeparator();
    AddModeCommand(mode, tr("ﾈｯﾄ対戦 ﾎｽﾄ(&H)..."), ID_MODE_NET_HOST, [this] { OpenNetHost(); });
    AddModeCommand(mode, tr("ﾈｯﾄ対戦 接続(&J)..."), ID_MODE_NET_JOIN, [this] { OpenNetJoin(); });
    AddModeCommand(mode, tr("観戦(&N)..."), ID_MODE_NET_WATCH, [this] { OpenNetWatch(); });
    // The check marks follow the frame's settings each time the menus open.
    connect(mode, &QMenu::aboutToShow, this, [this] { UpdateModeChecks(); });
    connect(strength, &QMenu::aboutToShow, this, [this] { UpdateModeChecks(); });
    connect(strength1, &QMenu::aboutToShow, this, [this] { UpdateModeChecks(); });
}

void CMainWindow::UpdateModeChecks() {
    const int modes[3] = {MODE_TWO_PLAYERS, MODE_VERSUS_CPU, MODE_CPU_WATCH};
    for (int i = 0; i < 3; ++i) {
        m_modeActions[i]->setChecked(m_frame->IsModeChecked(modes[i]));
    }
    for (int level = CPU_LEVEL_MIN; level <= CPU_LEVEL_MAX; ++level) {
        m_cpuLevelActions[level - 1]->setChecked(m_frame->IsCpuLevelChecked(level));
        m_cpuLevel1Actions[level - 1]->setChecked(m_frame->IsCpuLevel1Checked(level));
    }
    for (int i = 0; i < MATCH_LENGTH_CHOICES; ++i) {
        m_matchLengthActions[i]->setChecked(m_frame->MatchLength() == MATCH_LENGTHS[i]);
    }
    const ArcadeRecord best = m_frame->ArcadeBest();
    if (best.set) {
        char time[24];
        FormatMatchTime(best.frames, time, sizeof(time));
        m_arcadeBest->setText(
            tr("    最高記録: ｺﾝﾃｨﾆｭｰ %1  %2").arg(best.continues).arg(QString::fromLatin1(time)));
    } else {
        m_arcadeBest->setText(tr("    最高記録: なし"));
    }
}

void CMainWindow::OnLanguage(int language) {
    m_frame->SetLanguageSetting(language);
    if (language != m_language.Current()) {
        m_language.Apply(language);
        // Not from inside the command: its menu is about to go.
        QTimer::singleShot(0, this, [this] { RebuildMenu(); });
    }
    // As after the level command: the menu paused the game, the command resumes it.
    StartFrameTimer();
}

void CMainWindow::RebuildMenu() {
    // The menus are made again in the language now installed; the old ones go, so that
    // CommandAction finds the new commands only.
    const QList<QMenu*> old =
        menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    menuBar()->clear();
    qDeleteAll(old);
    BuildMenu();
    UpdateTitle();
}

// Like AddCommand, but the item runs a handler of its own, so these ids need no case in OnCommand.
QAction* CMainWindow::AddModeCommand(QMenu* mode, const QString& text, unsigned id,
                                     std::function<void()> handler) {
    QAction* action = mode->addAction(text);
    action->setData(id);
    action->setObjectName(QString::number(id));
    connect(action, &QAction::triggered, this, std::move(handler));
    return action;
}

void CMainWindow::OnViewCommand(unsigned id) {
    if (id == ID_VIEW_FULLSCREEN) {
        SetFullscreen(!isFullScreen());
    } else {
        m_frame->OnViewOption(id);
        ApplyLayout();
    }
    // As after the level command: the menu paused the game, the command resumes it.
    StartFrameTimer();
}

void CMainWindow::ApplyLayout() {
    m_view->SetLayout(m_frame->Ext().m_keepAspect != 0, m_frame->Ext().m_integerScale != 0);
}

void CMainWindow::SetFullscreen(bool on) {
    if (on == isFullScreen()) {
        return;
    }
    // On the whole screen the picture is all there is; the menu comes back with the window.
    menuBar()->setVisible(!on);
    if (on) {
        showFullScreen();
    } else {
        showNormal();
    }
    m_frame->SetFullscreenSetting(on, true);
}

// The search goes down through the menus to the actions they own. It gives null when no item has
// this id.
QAction* CMainWindow::CommandAction(unsigned id) const {
    return menuBar()->findChild<QAction*>(QString::number(id));
}

// Serves the items made by AddCommand; those made by AddModeCommand do not come through here. An
// unknown id is ignored.
void CMainWindow::OnCommand(unsigned id) {
    switch (id) {
    case ID_GAME_LEVEL_EASY:
    case ID_GAME_LEVEL_NORMAL:
    case ID_GAME_LEVEL_HARD:
        m_frame->OnGameLevel(id);
        break;
    case ID_SOUND_SETTINGS:
        m_frame->OnSoundSettings();
        break;
    case ID_INPUT_PLAYER1:
    case ID_INPUT_PLAYER2:
        m_frame->OnInputSettings(id);
        break;
    case ID_HELP_CONTENTS:
        m_frame->OnHelpContents();
        break;
    case ID_APP_ABOUT:
        m_frame->OnAbout();
        break;
    case ID_APP_EXIT:
        close(); // nothing is saved
        break;
    default:
        break;
    }
}

// A minimised window has to be restored first, since raising it does not do that.
void CMainWindow::BringToFront() {
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}

void CMainWindow::StartFrameTimer() {
    m_frameTimer.start();
    m_view->SetTicking(true);
    UpdateTitle();
}

void CMainWindow::StopFrameTimer() {
    m_frameTimer.stop();
    // The last tick's picture is shown even when the screen could not show it at once.
    m_view->PaintOwed();
    m_view->SetTicking(false);
    UpdateTitle();
}

void CMainWindow::OpenArcade() {
    if (!m_frame->MayEndMatch()) {
        StartFrameTimer();
        return;
    }
    m_frame->OnArcade();
}

void CMainWindow::OpenReplay() {
    if (!m_frame->MayEndMatch()) {
        StartFrameTimer();
        return;
    }
    QString folder = QString::fromStdString(m_frame->ReplaysFolder());
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::currentPath();
    }
    CReplayBrowserDlg browser(QDir(folder).absolutePath(), this);
    emit ReplayBrowserOpened(&browser);
    const QString path = browser.exec() == QDialog::Accepted ? browser.ChosenPath() : QString();
    m_frame->OnPlayReplay(path.toStdString());
}

void CMainWindow::OpenReplayFile(const QString& path) {
    if (!m_frame->MayEndMatch()) {
        StartFrameTimer();
        return;
    }
    m_frame->OnPlayReplay(path.toStdString());
}

void CMainWindow::ShowPlayback(bool playing) {
    m_playback = playing;
    UpdateTitle();
}

void CMainWindow::UpdateTitle() {
    // While the frame timer is off nothing moves: the title says so. A playback says so
    // all along, and also when Space holds it still.
    if (m_created && m_frame->NetActive()) {
        const QString net = QStringLiteral("Zanbit - ") + m_netStatus;
        if (windowTitle() != net) {
            setWindowTitle(net);
        }
        return;
    }
    const bool playbackPaused = m_playback && m_frame && m_frame->PlaybackPaused();
    const QString title = playbackPaused ? tr("Zanbit - ﾘﾌﾟﾚｲ - 一時停止")
                          : m_playback   ? tr("Zanbit - ﾘﾌﾟﾚｲ")
                          : m_created && !m_frameTimer.isActive() ? tr("Zanbit - 一時停止")
                                                                  : QStringLiteral("Zanbit");
    if (windowTitle() != title) {
        setWindowTitle(title);
    }
}

// Ticks can leave a picture out because the next tick brings another. A repaint asked for outside
// a tick may have none after it, so it is done at once.
void CMainWindow::RepaintNow() {
    if (m_inTick) {
        m_view->PaintTick(); // no sooner than the screen can show it
    } else {
        m_view->repaint();
    }
}

void CMainWindow::UpdateWindowNow() {
    // Paints what is waiting to be painted, and nothing else.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

int CMainWindow::ScreenBitsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 8;
}

bool CMainWindow::ShowColourWarning(bool* dontShowAgain) {
    // Asked while the game's window does not exist yet: no parent.
    CWarningDlg dialog(nullptr);
    // Accepting this dialog means quitting, so true tells the caller to stop. The check box is
    // taken over for either answer.
    const bool quit = dialog.exec() == QDialog::Accepted;
    *dontShowAgain = dialog.m_dontShowAgain != 0;
    return quit;
}

bool CMainWindow::ShowSoundDialog(bool* effectsOn, bool* musicOn) {
    CSoundConfigDlg dialog(*effectsOn ? 1 : 0, *musicOn ? 1 : 0, this);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    *effectsOn = dialog.m_effectsOn != 0;
    *musicOn = dialog.m_musicOn != 0;
    return true;
}

bool CMainWindow::ShowKeyDialog(int player, KeyBindings* bindings, bool joystickAvailable) {
    CKeyConfigDlg dialog(player, *bindings, joystickAvailable, this);
    if (m_frame && (player == 1 || player == 2)) {
        dialog.SetOtherPlayerKeys(m_frame->Keys(2 - player));
    }
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    *bindings = dialog.m_bindings;
    return true;
}

void CMainWindow::ShowAbout() {
    CAboutDlg dialog(this);
    dialog.exec();
}

bool CMainWindow::ShowVolumeDialog(int* effectsVolume, int* musicVolume) {
    CVolumeDlg dialog(*effectsVolume, *musicVolume, this);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    *effectsVolume = dialog.m_effectsVolume;
    *musicVolume = dialog.m_musicVolume;
    return true;
}

void CMainWindow::OpenHelp() {
    QString path = QDir::current().absoluteFilePath(QString::fromUtf8(HELP_DOCUMENT));
    if (m_language.Current() == LANGUAGE_ENGLISH) {
        // A folder the English page could not be written into still has the page with both.
        const QString english =
            QDir::current().absoluteFilePath(QString::fromUtf8(HELP_DOCUMENT_ENGLISH));
        if (QFileInfo::exists(english)) {
            path = english;
        }
    }
    if (!QFileInfo::exists(path)) {
        ShowHelpProblem(tr("ﾍﾙﾌﾟﾌｧｲﾙが見つかりません。"), path);
        return;
    }
    // The opener's own words (xdg-open: "no method available ...") still reach standard
    // error; the player, who may not have a terminal, gets a box that says where the file is.
    auto* opener = new QProcess(this);
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(opener, &QProcess::errorOccurred, this, [this, opener, path](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            opener->deleteLater();
            ShowHelpProblem(tr("ﾍﾙﾌﾟを開くﾌﾟﾛｸﾞﾗﾑがありません。"), path);
        }
    });
    connect(opener, &QProcess::finished, this,
            [this, opener, path](int code, QProcess::ExitStatus status) {
                opener->deleteLater();
                if (status != QProcess::NormalExit || code != 0) {
                    ShowHelpProblem(tr("ﾍﾙﾌﾟを表示できませんでした。"), path);
                }
            });
    opener->start(m_helpOpener, {path});
}

void CMainWindow::ShowHelpProblem(const QString& what, const QString& path) {
    const std::string text =
        (what + QLatin1Char('\n') + tr("次のﾌｧｲﾙをﾌﾞﾗｳｻﾞなどで開いてください:") +
         QLatin1Char('\n') + path)
            .toStdString();
    host::GetMessageBox().Show(text, "Zanbit", host::MessageBoxButtons::Ok,
                               host::MessageBoxIcon::Information);
}

void CMainWindow::OnFrameTimer() {
    if (!m_created) {
        return;
    }
    m_inTick = true;
    m_frame->OnTimer();
    m_inTick = false;
    m_pad->FrameTicked();
    m_view->SetRefreshRate(!m_paceTicks ? -1 : screen() ? screen()->refreshRate() : 0);
    FollowNet();
    if (m_logTicks) {
        if (!m_tickClock.isValid()) {
            m_tickClock.start();
        }
        ++m_ticksThisSecond;
        const qint64 elapsed = m_tickClock.elapsed();
        if (elapsed >= 1000) {
            const int left = m_view->TickPaintsLeft() - m_ticksLeftBefore;
            std::fprintf(stderr, "ticks/s %d in %lld ms, %d painted\n", m_ticksThisSecond,
                         static_cast<long long>(elapsed), m_ticksThisSecond - left);
            m_ticksLeftBefore = m_view->TickPaintsLeft();
            m_ticksThisSecond = 0;
            m_tickClock.start();
        }
    }
}

// The scan code stands for the physical key whatever the keyboard layout. Qt's key is used only
// when the event carries no scan code.
int CMainWindow::KeyEventDik(const QKeyEvent* event) {
    if (event->nativeScanCode() != 0) {
        return ScanCodeToDik(event->nativeScanCode());
    }
    return QtKeyToDik(event->key());
}

namespace {

// The playback's own keys, as the frame takes them (0: not one of them).
int PlaybackKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_F:
        return VK_KEY_F;
    case Qt::Key_S:
        return VK_KEY_S;
    case Qt::Key_Period:
        return VK_OEM_PERIOD;
    case Qt::Key_Comma:
        return VK_OEM_COMMA;
    default:
        return 0;
    }
}

} // namespace

void CMainWindow::keyPressEvent(QKeyEvent* event) {
    // A pad's presses move about the window only: the pad steers the ship itself.
    const bool pad = CPadNavigator::IsPadEvent(event);
    // A held key repeats as release and press pairs; the key stays down all along.
    if (!event->isAutoRepeat() && !pad) {
        host::KeyboardState::SetKey(KeyEventDik(event), true);
    }
    if (m_created) {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // A pad's A on the title is the player's Space: the match begins.
        const bool padStart = pad && enter && m_frame->TitleActive();
        if (!event->isAutoRepeat() && (event->key() == Qt::Key_F11 ||
                                       (enter && (event->modifiers() & Qt::AltModifier) != 0))) {
            SetFullscreen(!isFullScreen());
        } else if (m_view->OverlayKey(event->key())) {
            UpdateTitle(); // the pause menu took the key
        } else if (m_frame->PlaybackActive() && PlaybackKey(event->key()) != 0) {
            m_frame->OnKeyDown(PlaybackKey(event->key())); // held, a seek key repeats
        } else if (event->key() == Qt::Key_Space || padStart) {
            m_frame->OnKeyDown(VK_SPACE);
            UpdateTitle(); // Space pauses and resumes a playback
        } else if (enter && !event->isAutoRepeat()) {
            m_frame->OnKeyDown(VK_RETURN); // chooses on the results and the arcade's screens
        } else if (event->key() == Qt::Key_Escape) {
            m_frame->OnKeyDown(VK_ESCAPE);
            m_view->ResetOverlayMenu();
        }
    }
    event->accept();
}

void CMainWindow::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat() && !CPadNavigator::IsPadEvent(event)) {
        host::KeyboardState::SetKey(KeyEventDik(event), false);
    }
    event->accept();
}

bool CMainWindow::focusNextPrevChild(bool) {
    return false; // Tab is a key like the others here
}

void CMainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        const bool active = isActiveWindow();
        if (!active) {
            // Keys released while another window has the keyboard never reach us.
            host::KeyboardState::ReleaseAll();
        }
        // m_active holds the state the frame was last told, so OnActivate is called when the state
        // really changes.
        if (m_created && active != m_active) {
            m_active = active;
            m_frame->OnActivate(active);
        }
    }
}

// The base class goes first, so that the geometry is up to date when FitFrameToRect reads it.
// Several events are watched because the moment at which the window manager adds its frame is not
// fixed.
bool CMainWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::WindowActivate:
        FitFrameToRect();
        break;
    default:
        break;
    }
    return handled;
}

void CMainWindow::FitFrameToRect() {
    if (m_frameFitted || !m_created || !isVisible() || isFullScreen()) {
        return;
    }
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    if (outer == inner) {
        return; // not framed (yet)
    }
    m_frameFitted = true;
    // The menu bar's height is known for sure only now that it is laid out on the screen.
    const QSize view = m_view->size();
    resize(width() + m_pictureSize.width() - view.width(),
           height() + m_pictureSize.height() - view.height());
    move(m_frameRect.topLeft());
}

// The timer stops first and m_created falls after OnClose, so no tick or size change reaches the
// frame once it has closed. A second close event does not call OnClose again.
void CMainWindow::closeEvent(QCloseEvent* event) {
    m_frameTimer.stop();
    if (m_created) {
        m_frame->OnClose(); // the match's replay
    }
    m_created = false;
    emit Closed();
    event->accept();
}

void CMainWindow::OpenNetHost() {
    if (!m_frame->MayEndMatch()) {
        StartFrameTimer();
        return;
    }
    QDialog dialog(this);
    dialog.setWindowTitle(tr("ﾈｯﾄ対戦 ﾎｽﾄ"));
    auto* layout = new QFormLayout(&dialog);
    QSpinBox* port = nullptr;
    AddPortRow(&dialog, layout, m_frame->Ext(), "netPort", 65535, &port);
    QComboBox* delay = nullptr;
    QLineEdit* password = nullptr;
    AddNetOptions(&dialog, layout, m_frame->NetDelay(), &delay, &password);
    AddServersButton(&dialog, layout, m_frame, [] {});
    AddOkCancel(&dialog, layout);
    if (dialog.exec() != QDialog::Accepted) {
        StartFrameTimer();
        return;
    }
    m_frame->SetNetOptions(delay->currentData().toInt(), password->text().toStdString());
    if (m_frame->OnNetHost(port->value())) {
        ShowNetWaiting();
        if (m_netWaiting) {
            m_netWaiting->setLabelText(HostWaitingText(port->value()));
        }
    }
}

void CMainWindow::OpenNetJoin() {
    if (!m_frame->MayEndMatch()) {
        StartFrameTimer();
        return;
    }
    QDialog dialog(this);
    dialog.setWindowTitle(tr("ﾈｯﾄ対戦 接続"));
    auto* layout = new QFormLayout(&dialog);
    QLineEdit* hostName = nullptr;
    QSpinBox* port = nullptr;
    AddPlaceRows(&dialog, layout, m_frame->Ext(), "netHost", "netPort", 65535, &hostName, &port);
    QComboBox* delay = nullptr;
    QLineEdit* password = nullptr;
    AddNetOptions(&dialog, layout, m_frame->NetDelay(), &delay, &password);
    // A lobby set or cleared there turns the field's room codes on or off.
    AddServersButton(&dialog, layout, m_frame, [this, layout, hostName] {
        if (auto* label = qobject_cast<QLabel*>(layout->labelForField(hostName))) {
            label->setText(PlaceLabel(m_frame->Ext()));
        }
    });
    AddOkCancel(&dialog, layout);
    if (dialog.exec() != QDialog::Accepted || hostName->text().trimmed().isEmpty()) {
        StartFrameTimer();
        return;
    }
    m_frame->SetNetOptions(delay->currentData().toInt(), password->text().toStdString());
    if (m_frame->OnNetJoin(hostName->text().trimmed().toStdString(), port->value())) {
        ShowNetWaiting();
    }
}

void CMainWindow::OpenNetWatch() {
    if (!m_frame->MayEndMatch()) {
        StartFrameTimer();
        return;
    }
    QDialog dialog(this);
    dialog.setWindowTitle(tr("観戦"));
    auto* layout = new QFormLayout(&dialog);
    // The match's port, as the players give it: the watchers' is the next one.
    QLineEdit* hostName = nullptr;
    QSpinBox* port = nullptr;
    AddPlaceRows(&dialog, layout, m_frame->Ext(), "watchHost", "watchPort", 65534, &hostName,
                 &port);
    AddOkCancel(&dialog, layout);
    if (dialog.exec() != QDialog::Accepted || hostName->text().trimmed().isEmpty()) {
        StartFrameTimer();
        return;
    }
    m_frame->WatchNet(hostName->text().trimmed().toStdString(), port->value());
}

void CMainWindow::ShowNetWaiting() {
    // Not run by exec(): the frame timer goes on polling the connection under it.
    m_netWaiting = new CNetWaitingBox(this);
    m_netWaiting->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_netWaiting, &CNetWaitingBox::canceled, this, [this] {
        if (m_netWaiting) {
            m_netWaiting = nullptr;
            m_frame->CancelNet();
            UpdateTitle();
        }
    });
    m_netWaiting->open();
    m_netStatus = QString::fromStdString(m_frame->NetStatus());
    UpdateTitle();
}

void CMainWindow::FollowNet() {
    if (m_netWaiting && (!m_frame->NetActive() || m_frame->NetPlaying())) {
        CNetWaitingBox* waiting = m_netWaiting;
        m_netWaiting = nullptr;
        waiting->close();
    }
    // A host by room code: the code once the lobby has given it.
    if (m_netWaiting && m_frame->Net() && m_netWaiting->RoomCode().isEmpty() &&
        m_frame->Net()->RoomCode()[0] != '\0') {
        m_netWaiting->SetRoomCode(QString::fromLatin1(m_frame->Net()->RoomCode()));
    }
    if (m_frame->NetActive()) {
        // The title follows the connection a few times a second.
        if (!m_netClock.isValid()) {
            m_netClock.start();
        }
        if (m_netClock.elapsed() - m_netStatusAt >= 250 || m_netStatus.isEmpty()) {
            m_netStatusAt = m_netClock.elapsed();
            m_netStatus = QString::fromStdString(m_frame->NetStatus());
            UpdateTitle();
        }
        return;
    }
    std::string message;
    if (m_frame->TakeNetMessage(&message)) {
        m_netStatus.clear();
        UpdateTitle();
        host::GetMessageBox().Show(message, "Zanbit", host::MessageBoxButtons::Ok,
                                   host::MessageBoxIcon::Exclamation);
        StartFrameTimer();
    } else if (!m_netStatus.isEmpty()) {
        m_netStatus.clear();
        UpdateTitle();
    }
}
