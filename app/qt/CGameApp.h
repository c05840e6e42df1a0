#pragma once

#include "app/qt/CInstanceSocket.h"
#include "app/qt/CSignalCloser.h"

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class CMainFrame;
class CMainWindow;

// The application: lets one copy of the game run, then builds the window and its frame.
// The copy that runs holds a lock file in the user's runtime folder and listens on a local
// socket beside it, both named after the program; a second copy finds the lock taken, asks the
// first through the socket to come to the front and ends without a window.
class CGameApp : public QObject {
    Q_OBJECT
public:
    explicit CGameApp(const QString& programName = QStringLiteral("zanbit"));
    ~CGameApp() override;

    // False when another copy runs: it was asked to come to the front, one line on standard
    // error says so, and this copy ends.
    bool InitInstance();
    // For this start only, the window opens on the whole screen (true) or in a window (false),
    // whatever the kept setting says; the kept setting stays until the player changes it.
    void SetStartFullscreen(bool on) { m_startFullscreen = on ? 1 : 0; }
    // A replay (its whole path) to play as soon as the window shows; a second copy hands it
    // to the first instead.
    void SetStartReplay(const QString& path) { m_startReplay = path; }
    // Builds the frame and its window and shows it.
    void CreateMainWindow();
    // The frame, then its window; the instance mark goes too.
    void DestroyMainWindow();
    CMainWindow* Window() const { return m_window.get(); }
    CMainFrame* Frame() const { return m_frame.get(); }

    // The name of the lock and of the socket: the program's name and the user's id.
    QString InstanceName() const;
    // Where the copy that runs listens (set by InitInstance).
    QString SocketPath() const { return m_socketPath; }

private:
    void OnRaiseRequest();
    // A second copy was started with a replay: the window comes to the front and plays it.
    void OnOpenRequest(const QString& path);
    // SIGTERM, SIGINT or SIGHUP: the window closes as by its close box, and the game ends.
    void OnClosingSignal();
    void RemoveInstanceMark();

    QString m_programName;
    int m_startFullscreen = -1; // -1: as kept
    QString m_startReplay;
    std::unique_ptr<QLockFile> m_lock;
    QString m_socketPath;
    CInstanceSocket m_server;
    CSignalCloser m_signals;
    std::unique_ptr<CMainWindow> m_window;
    std::unique_ptr<CMainFrame> m_frame;
};
