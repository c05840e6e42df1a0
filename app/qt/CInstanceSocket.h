#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>

// The local socket through which a second copy of the game asks the first to come to the
// front: a Unix socket in the user's runtime folder, watched by the event loop. Plain sockets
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

    // Asks the copy listening at `path` to come to the front; false when none answers.
    static bool Ask(const QString& path);

signals:
    void Asked();

private:
    void OnConnection();

    int m_fd = -1;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
