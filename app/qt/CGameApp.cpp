#include "app/qt/CGameApp.h"

#include "app/CMainFrame.h"
#include "app/qt/CMainWindow.h"
#include "host/system/Diagnostic.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace {

// How long a second copy tries to reach the first, which may be just starting.
constexpr int REACH_FIRST_COPY_MS = 3000;

} // namespace

CGameApp::CGameApp(const QString& programName) : m_programName(programName) {}

CGameApp::~CGameApp() {
    DestroyMainWindow();
}

void CGameApp::DestroyMainWindow() {
    m_signals.Uninstall();
    // The frame goes before the window it lives in.
    m_frame.reset();
    m_window.reset();
    RemoveInstanceMark();
}

QString CGameApp::InstanceName() const {
    return QStringLiteral("%1-%2").arg(m_programName).arg(static_cast<unsigned>(getuid()));
}

bool CGameApp::InitInstance() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    m_lock = std::make_unique<QLockFile>(QDir(folder).filePath(InstanceName() + ".lock"));
    // The socket lives beside the lock, so that copies with runtime folders of their own
    // (other sessions, tests) never reach each other through the shared temporary folder.
    m_socketPath = QDir(folder).filePath(InstanceName() + ".socket");
    // A lock left by a copy that died is taken over; a live copy's lock is never stale.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            bool reached = false;
            QElapsedTimer waited;
            waited.start();
            // With a replay to play, the running copy is asked to play it instead.
            const QString request =
                m_startReplay.isEmpty() ? QString() : CInstanceSocket::OpenRequest(m_startReplay);
            while (!reached && waited.elapsed() < REACH_FIRST_COPY_MS) {
                reached = CInstanceSocket::Ask(m_socketPath, request);
                if (!reached) {
                    QThread::msleep(100);
                }
            }
            // A player who started the game from a terminal learns where it is.
            host::Diagnostic("%s", !reached                  ? "the game is already running, but "
                                                               "its window could not be reached"
                                   : m_startReplay.isEmpty() ? "the game is already running; its "
                                                               "window was brought to the front"
                                                             : "the game is already running; it "
                                                               "plays the replay");
            m_lock.reset();
            return false;
        }
        // The folder cannot hold a lock: run without the single-instance guard.
        m_lock.reset();
        return true;
    }
    // The lock is ours, so a socket left by a copy that died can go.
    connect(&m_server, &CInstanceSocket::Asked, this, &CGameApp::OnRaiseRequest);
    connect(&m_server, &CInstanceSocket::OpenRequested, this, &CGameApp::OnOpenRequest);
    m_server.Listen(m_socketPath);
    return true;
}

void CGameApp::CreateMainWindow() {
    m_window = std::make_unique<CMainWindow>();
    // Reads the settings and may show the colour warning (and end the program there).
    m_frame = std::make_unique<CMainFrame>(m_window.get());
    // Every match is recorded into "replays" beside the settings.
    m_frame->EnableReplays("replays");
    connect(m_window.get(), &CMainWindow::Closed, this, &CGameApp::RemoveInstanceMark);
    // The window opens as the start asks; then the kept value is back, so that whatever is
    // saved later keeps the player's own choice, and a change of theirs saves as usual.
    const bool kept = m_frame->Ext().m_fullscreen != 0;
    if (m_startFullscreen >= 0) {
        m_frame->SetFullscreenSetting(m_startFullscreen != 0, false);
    }
    m_window->AttachFrame(m_frame.get());
    m_frame->SetFullscreenSetting(kept, false);
    // From here on a logout or a terminal's end closes the game as its close box does.
    connect(&m_signals, &CSignalCloser::Received, this, &CGameApp::OnClosingSignal);
    if (!m_signals.Install()) {
        std::fputs("zanbit: the game cannot close by itself on SIGTERM, SIGINT or SIGHUP\n",
                   stderr);
    }
    if (!m_startReplay.isEmpty()) {
        // Once the window shows: straight into the playback of the file it was started with.
        QTimer::singleShot(0, this, [this] { OnOpenRequest(m_startReplay); });
    }
}

void CGameApp::OnOpenRequest(const QString& path) {
    if (m_window && m_window->IsCreated()) {
        m_window->BringToFront();
        m_window->OpenReplayFile(path);
    } else {
        OnRaiseRequest();
    }
}

void CGameApp::OnClosingSignal() {
    if (m_window && m_window->IsCreated()) {
        m_window->close(); // the match's replay is written, the lock released
    }
    // Also ends a dialog's own event loop (a file dialog, the net match's waiting).
    QCoreApplication::quit();
}

void CGameApp::OnRaiseRequest() {
    if (m_window && m_window->IsCreated()) {
        m_window->BringToFront();
    } else if (QWidget* modal = QApplication::activeModalWidget()) {
        // Still starting (the colour warning is up): that box is what there is to show.
        modal->raise();
        modal->activateWindow();
    }
}

void CGameApp::RemoveInstanceMark() {
    m_server.Close();
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}
