#pragma once

#include "app/IWindowHost.h"
#include "app/qt/CLanguage.h"
#include "arcade/CMatchScore.h"
#include "cpu/CpuLevel.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <functional>

class CGameView;
class CPadNavigator;
class CMainFrame;
class CReplayBrowserDlg;
class QAction;
class QMenu;
class CNetWaitingBox;

// The game's one window: menu 128 over the client area, the 10 ms frame timer, the keyboard
// fed into the game's key state, and the dialogs the frame asks for.
class CMainWindow : public QMainWindow, public IWindowHost {
    Q_OBJECT
public:
    CMainWindow();
    ~CMainWindow() override;

    // Takes the frame (built with this window as its host): menu, rectangle, show, OnCreate.
    void AttachFrame(CMainFrame* frame);
    // A second copy of the program asked for this window: restored, raised and activated.
    void BringToFront();
    // Plays this replay file (given on the command line, or by a second copy), once the
    // player agrees to leave a match being played; a file that cannot be played says why.
    void OpenReplayFile(const QString& path);

    // The whole screen, or the window as it was; kept in the extension settings.
    void SetFullscreen(bool on);
    bool IsFullscreen() const { return isFullScreen(); }

    // The frame is attached and the window shown (until it closes).
    bool IsCreated() const { return m_created; }
    CGameView* View() const { return m_view; }
    // The pads' way about the window (menus, dialogs, the title); started by the program.
    CPadNavigator* PadNavigator() const { return m_pad; }
    QAction* CommandAction(unsigned id) const;
    // The net match's waiting dialog, while it is shown.
    CNetWaitingBox* NetWaitingDialog() const { return m_netWaiting; }
    bool FrameTimerActive() const { return m_frameTimer.isActive(); }
    // The program that opens the help document (xdg-open); it is given the document's path
    // and must end with status 0 once the document is shown.
    void SetHelpOpener(const QString& program) { m_helpOpener = program; }

    // IWindowHost
    void StartFrameTimer() override;
    void StopFrameTimer() override;
    void RepaintNow() override;
    void UpdateWindowNow() override;
    int ScreenBitsPerPixel() override;
    bool ShowColourWarning(bool* dontShowAgain) override;
    bool ShowSoundDialog(bool* effectsOn, bool* musicOn) override;
    bool ShowKeyDialog(int player, KeyBindings* bindings, bool joystickAvailable) override;
    void ShowAbout() override;
    bool ShowVolumeDialog(int* effectsVolume, int* musicVolume) override;
    void OpenHelp() override;
    void ShowPlayback(bool playing) override;

signals:
    void Closed();
    // The replay browser is about to show: whoever adds to it (the video export) connects to
    // it here.
    void ReplayBrowserOpened(CReplayBrowserDlg* browser);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void BuildMenu();
    QAction* AddCommand(QMenu* menu, const QString& text, unsigned id);
    // The "ﾓｰﾄﾞ(&M)" menu: the game's own commands beside menu 128, one line each there.
    void BuildModeMenu(QMenu* mode);
    // A command of that menu: found by CommandAction(id) like menu 128's, handled by handler.
    QAction* AddModeCommand(QMenu* mode, const QString& text, unsigned id,
                            std::function<void()> handler);
    void UpdateModeChecks();
    // "言語 / Language": kept, installed, and the menus made again in it.
    void OnLanguage(int language);
    void RebuildMenu();
    void OnCommand(unsigned id);
    // The "表示(&V)" items: the setting flipped, saved and applied.
    void OnViewCommand(unsigned id);
    void ApplyLayout();
    void OnFrameTimer();
    // "ﾘﾌﾟﾚｲ再生(&R)...": the replay browser on the replays folder, then the playback.
    void OpenReplay();
    // "ｱｰｹｰﾄﾞ(&A)": asks before leaving a match being played.
    void OpenArcade();
    // "ﾈｯﾄ対戦 ﾎｽﾄ(&H)..." and "ﾈｯﾄ対戦 接続(&J)...": the UDP port (and host) asked, then the
    // waiting dialog until the other side is there.
    void OpenNetHost();
    void OpenNetJoin();
    // "観戦(&W)...": the host's address and port asked, then the match watched as it is played.
    void OpenNetWatch();
    void ShowNetWaiting();
    // After each tick of a net match: the waiting dialog closed once playing, the end's
    // message shown.
    void FollowNet();
    // "Zanbit", or "Zanbit - 一時停止" while the frame timer is off.
    void UpdateTitle();
    void FitFrameToRect();
    // The help could not be shown: a box that names the document, to be opened by hand.
    void ShowHelpProblem(const QString& what, const QString& path);
    static int KeyEventDik(const QKeyEvent* event);

    CMainFrame* m_frame = nullptr;
    CGameView* m_view = nullptr;
    CPadNavigator* m_pad = nullptr;
    QTimer m_frameTimer;
    bool m_created = false;
    bool m_active = false;
    bool m_frameFitted = false;
    bool m_playback = false;
    QRect m_frameRect;
    CLanguage m_language;
    QAction* m_languageActions[2] = {};
    QSize m_pictureSize; // the view's size when the window opens
    QAction* m_levelActions[3] = {};
    QAction* m_viewActions[3] = {}; // fullscreen, proportions, whole multiples
    QString m_helpOpener = QStringLiteral("xdg-open");
    QAction* m_modeActions[3] = {};
    QAction* m_cpuLevelActions[CPU_LEVEL_MAX] = {};
    QAction* m_cpuLevel1Actions[CPU_LEVEL_MAX] = {};
    QAction* m_matchLengthActions[MATCH_LENGTH_CHOICES] = {};
    QAction* m_arcadeBest = nullptr;
    // Ticks per second to standard error, and how many of them were painted, when
    // ZANBIT_TICK_LOG is set.
    bool m_logTicks = false;
    // A tick of the frame timer is under way: its paint waits for the screen's refresh.
    bool m_inTick = false;
    bool m_paceTicks = true;
    int m_ticksThisSecond = 0;
    int m_ticksLeftBefore = 0; // the view's tick paints left, when the second began
    QElapsedTimer m_tickClock;
    CNetWaitingBox* m_netWaiting = nullptr;
    QString m_netStatus;
    qint64 m_netStatusAt = 0;
    QElapsedTimer m_netClock;
};
