#include "app/qt/CInstanceSocket.h"

#include <QByteArray>
#include <QStringList>

#include <cstring>

#include <poll.h>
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

// The longest request taken: a path as long as Linux allows, and its word.
constexpr std::size_t MAX_REQUEST = 4200;
// How long a connection may take to say what it wants; a copy that asks writes its one line
// at once.
constexpr int REQUEST_WAIT_MS = 1000;
constexpr char OPEN_WORD[] = "open\t";

// The request a connection sends, up to its end or MAX_REQUEST bytes; "" when it says nothing
// in time.
QByteArray ReadRequest(int peer) {
    QByteArray request;
    char buffer[512];
    while (request.size() < static_cast<qsizetype>(MAX_REQUEST)) {
        pollfd wait = {peer, POLLIN, 0};
        if (poll(&wait, 1, REQUEST_WAIT_MS) <= 0) {
            break;
        }
        const ssize_t got = recv(peer, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        request.append(buffer, static_cast<qsizetype>(got));
        if (request.contains('\n')) {
            break;
        }
    }
    const qsizetype end = request.indexOf('\n');
    return end >= 0 ? request.left(end) : request;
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
    QStringList opens;
    for (;;) {
        const int peer = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) {
            break;
        }
        const QByteArray request = ReadRequest(peer);
        close(peer);
        // Anything but a request to open is a request to come to the front.
        if (request.startsWith(OPEN_WORD) && request.size() > qsizetype(sizeof OPEN_WORD - 1)) {
            opens << QString::fromUtf8(request.mid(sizeof OPEN_WORD - 1));
        } else {
            asked = true;
        }
    }
    if (asked) {
        emit Asked();
    }
    for (const QString& path : opens) {
        emit OpenRequested(path);
    }
}

QString CInstanceSocket::OpenRequest(const QString& replayPath) {
    return QString::fromLatin1(OPEN_WORD) + replayPath;
}

bool CInstanceSocket::Ask(const QString& path, const QString& request) {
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
        const QByteArray line =
            (request.isEmpty() ? QStringLiteral("raise") : request).toUtf8() + '\n';
        reached = send(fd, line.constData(), static_cast<std::size_t>(line.size()), MSG_NOSIGNAL) ==
                  static_cast<ssize_t>(line.size());
    }
    ::close(fd);
    return reached;
}
