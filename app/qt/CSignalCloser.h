#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in the terminal, a closed terminal) close the
// game as its window's close box does, so that the match's replay and the settings are
// written and the lock is released. The handler only writes the signal's number into a pipe
// (a write is safe in a handler, Qt is not); the event loop reads it and says Received.
class CSignalCloser : public QObject {
    Q_OBJECT
public:
    CSignalCloser() = default;
    ~CSignalCloser() override;

    // Takes the three signals from now on; false when the pipe or a handler could not be set.
    bool Install();
    // Gives the signals back their default action.
    void Uninstall();

signals:
    void Received(int signalNumber);

private:
    void OnReadable();

    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_installed = false;
};
