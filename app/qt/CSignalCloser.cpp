#include "app/qt/CSignalCloser.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int CLOSING_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe the handler writes into; one for the process, like the handlers.
int g_pipe[2] = {-1, -1};

extern "C" void OnClosingSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a request to close: the byte may be dropped.
    const ssize_t written = write(g_pipe[1], &byte, 1);
    (void)written;
    errno = saved;
}

} // namespace

CSignalCloser::~CSignalCloser() {
    Uninstall();
}

bool CSignalCloser::Install() {
    if (m_installed) {
        return true;
    }
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &CSignalCloser::OnReadable);
    struct sigaction action = {};
    action.sa_handler = OnClosingSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on, so that the game's own reads and writes are never cut.
    action.sa_flags = SA_RESTART;
    bool all = true;
    for (int number : CLOSING_SIGNALS) {
        all = sigaction(number, &action, nullptr) == 0 && all;
    }
    m_installed = true;
    return all;
}

void CSignalCloser::Uninstall() {
    if (!m_installed) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : CLOSING_SIGNALS) {
        sigaction(number, &action, nullptr);
    }
    m_notifier.reset();
    m_installed = false;
}

void CSignalCloser::OnReadable() {
    unsigned char bytes[16];
    ssize_t got = 0;
    int last = 0;
    while ((got = read(g_pipe[0], bytes, sizeof bytes)) > 0) {
        last = bytes[got - 1];
    }
    if (last != 0) {
        emit Received(last);
    }
}
