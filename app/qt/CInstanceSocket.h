#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>

// The local socket through which a second copy of the game asks the first to come to the
// front, or to play a replay it was started with: a Unix socket in the user's runtime folder,
// watched by the event loop. A request is one line: "raise", or "open", a tab and the
// replay's whole path (UTF-8). Plain sockets
// rather than Qt's network module, which would bring its own libraries (Kerberos, proxies)
// into every copy's memory for this one request.
class CInstanceSocket : public QObject {
    Q_OBJECT
public:
    CInstanceSocket() = default;
    ~CInstanceSocket() override;

    // Listens at `path`, for the user only; a socket a copy that died left there is replaced.
    // False when the path cannot be listened at.
    bool Listen(const QString& path);
    // Stops listening and removes the socket.
    void Close();

    // Asks the copy listening at `path` to come to the front, or what `request` says (made by
    // OpenRequest); false when none answers.
    static bool Ask(const QString& path, const QString& request = QString());
    // The request to play the replay at replayPath.
    static QString OpenRequest(const QString& replayPath);

signals:
    void Asked();
    void OpenRequested(const QString& replayPath);

private:
    void OnConnection();

    int m_fd = -1;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
