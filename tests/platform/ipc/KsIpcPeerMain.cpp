// A peer of the IPC tests in a process of its own. Lines on stdin: "send:<text>" sends the
// text, "quit" ends. Each text received is printed as "recv:<text>". With "--foreign-uid
// <uid>" it becomes that user (it must start as root), connects to the port's socket without
// the library, sends one text and exits 3 when the relay closed the connection, 1 otherwise.
#include "KsIPC.h"
#include "NamedObjects.h"
#include "UnixSocket.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QtEndian>

#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int foreignPeer(int port, uid_t uid)
{
    const QString path = NamedObjects::pathOf(QStringLiteral("tavo-ipc-%1.sock").arg(port));
    if (::setgid(uid) != 0 || ::setuid(uid) != 0)
        return 2;
    const int fd = UnixSocket::connectTo(QFile::encodeName(path).toStdString(), 2000);
    if (fd < 0)
        return 4;
    // The channel's framing, written out here: this peer stands outside the library.
    const QByteArray text("intruder");
    const quint32 length = qToBigEndian(quint32(text.size()));
    const QByteArray frame = QByteArray(reinterpret_cast<const char *>(&length), 4) + text;
    UnixSocket::writeAll(fd, frame.constData(), size_t(frame.size()), 2000);
    char byte = 0;
    // The relay refuses at once; a relay that let the peer in sends nothing back to it.
    const bool closed = !UnixSocket::readAll(fd, &byte, 1, 3000) && ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
    ::close(fd);
    return closed ? 3 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    const int port = args.at(1).toInt();
    if (args.size() == 4 && args.at(2) == QLatin1String("--foreign-uid"))
        return foreignPeer(port, uid_t(args.at(3).toUInt()));

    KsIPC ipc(port, false);
    QObject::connect(&ipc, &KsIPC::sigRecvInfo, [](const QString &text) {
        std::printf("recv:%s\n", text.toUtf8().constData());
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(chunk, int(n));
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line == "quit")
                app.quit();
            else if (line.startsWith("send:"))
                ipc.sentInfo(QString::fromUtf8(line.mid(5)));
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
