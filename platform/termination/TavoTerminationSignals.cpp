/*
 * Turns termination signals into a Qt signal through a socket pair. The handler writes each signal
 * number as one byte to the nonblocking write end. A QSocketNotifier on the read end then calls
 * readPending in the event loop, which emits once per byte. g_writeFd both tells the handler where
 * to write and marks that an instance owns the handlers, while g_previous keeps the replaced
 * handlers for the destructor.
 */
#include "TavoTerminationSignals.h"

#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kSignals[] = { SIGTERM, SIGINT, SIGHUP };

// Written by the handler only; the one instance sets it before installing the handlers and
// clears it after removing them.
volatile sig_atomic_t g_writeFd = -1;
struct sigaction g_previous[sizeof(kSignals) / sizeof(kSignals[0])];

extern "C" void onTerminationSignal(int signalNumber)
{
    // write may set errno, and the interrupted code may be about to read it.
    const int savedErrno = errno;
    const int fd = g_writeFd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full socket already holds a request: losing this byte loses nothing.
        (void)!::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

bool makeNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    // Nonblocking so the handler never stalls and readPending's loop ends at EAGAIN; close-on-exec
    // keeps child processes from inheriting the pair.
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

} // namespace

TavoTerminationSignals::TavoTerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (g_writeFd >= 0) {
        qWarning() << "TavoTerminationSignals::TavoTerminationSignals"
                   << "another instance already handles the signals";
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, m_fds) != 0 || !makeNonBlocking(m_fds[0]) || !makeNonBlocking(m_fds[1])) {
        qWarning() << "TavoTerminationSignals::TavoTerminationSignals"
                   << "no socket pair:" << strerror(errno);
        return;
    }
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TavoTerminationSignals::readPending);
    // Published before any handler is installed, so a signal arriving right after sigaction finds
    // the socket.
    g_writeFd = m_fds[1];

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls of other threads restart instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    m_active = true;
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) {
        if (::sigaction(kSignals[i], &action, &g_previous[i]) != 0) {
            qWarning() << "TavoTerminationSignals::TavoTerminationSignals"
                       << "cannot handle signal" << kSignals[i];
            // Handlers already installed for the other signals stay in place.
            m_active = false;
        }
    }
}

TavoTerminationSignals::~TavoTerminationSignals()
{
    // Only the instance that owns g_writeFd restores handlers; one that returned early in its
    // constructor touches nothing here.
    if (m_fds[1] >= 0 && g_writeFd == m_fds[1]) {
        for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i)
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
        g_writeFd = -1;
    }
    delete m_notifier;
    for (int fd : m_fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

void TavoTerminationSignals::readPending()
{
    unsigned char bytes[16];
    ssize_t count;
    // Reads until the empty nonblocking socket fails, so two quick Ctrl+C presses give two
    // emissions.
    while ((count = ::read(m_fds[0], bytes, sizeof(bytes))) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            qInfo() << "TavoTerminationSignals::readPending"
                    << "signal" << int(bytes[i]);
            emit sigTerminationRequested(int(bytes[i]));
        }
    }
}
