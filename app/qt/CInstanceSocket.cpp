/*
 * Lets one process signal another over a Unix stream socket, where the connection itself is the
 * message. Listen binds the path and has a notifier watch the descriptor; OnConnection then takes
 * the waiting connections and emits Asked. Ask is the other side and needs no object. An m_fd of 0
 * or more means listening, and Close undoes that state, so Listen starts with it.
 */
#include "app/qt/CInstanceSocket.h"

#include <QByteArray>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The socket address of a path; false when the path is too long for one.
bool AddressOf(const QString& path, sockaddr_un* address) {
    const QByteArray name = path.toLocal8Bit();
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // A name as long as sun_path is refused too: the last byte stays the zero that memset put
    // there.
    if (name.isEmpty() || static_cast<std::size_t>(name.size()) >= sizeof address->sun_path) {
        return false;
    }
    std::memcpy(address->sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return true;
}

} // namespace

CInstanceSocket::~CInstanceSocket() {
    Close();
}

bool CInstanceSocket::Listen(const QString& path) {
    Close();
    sockaddr_un address;
    if (!AddressOf(path, &address)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    // bind fails on a path that exists, so a leftover socket is removed first.
    unlink(address.sun_path);
    // For the user alone, like the runtime folder it lives in.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &CInstanceSocket::OnConnection);
    return true;
}

void CInstanceSocket::Close() {
    // The notifier watches the descriptor, so it goes before the descriptor is closed.
    m_notifier.reset();
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
        unlink(m_path.toLocal8Bit().constData());
        m_path.clear();
    }
}

void CInstanceSocket::OnConnection() {
    bool asked = false;
    for (;;) {
        // The listening socket does not block, so an empty queue gives -1 and ends the loop.
        const int peer = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) {
            break;
        }
        close(peer); // the connection is the request; what it says is not needed
        asked = true;
    }
    // Several waiting connections give one signal.
    if (asked) {
        emit Asked();
    }
}

bool CInstanceSocket::Ask(const QString& path) {
    sockaddr_un address;
    if (!AddressOf(path, &address)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    bool reached = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (reached) {
        static const char REQUEST[] = "raise\n";
        // Without MSG_NOSIGNAL, a peer that has already closed could end this process with
        // SIGPIPE.
        reached = send(fd, REQUEST, sizeof REQUEST - 1, MSG_NOSIGNAL) ==
                  static_cast<ssize_t>(sizeof REQUEST - 1);
    }
    ::close(fd);
    return reached;
}
