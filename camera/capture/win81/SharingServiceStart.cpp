/*
 * Makes sure the camera-sharing service is running. A connect test on the service socket decides
 * whether it already answers. If it does not, the KamvistaShell launcher is looked up in the
 * install location from the user settings, or else beside this library, and started detached. The
 * socket is then polled until it answers or the wait runs out.
 */
#include "SharingServiceStart.h"

#include "UsbSharedWire.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

bool SharingServiceStart::serviceAnswers()
{
    const std::string path = UsbSharedWire::socketPath();
    sockaddr_un address {};
    // sun_path must hold the path and its terminating zero, so a path of its full size or longer
    // is refused.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Only whether a listener accepts matters; the connection is closed unused.
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

QString SharingServiceStart::backEndFolder()
{
    Dl_info info {};
    // The address of this function names the shared library that holds it, so the folder is that
    // of the back end itself.
    if (!dladdr(reinterpret_cast<void *>(&SharingServiceStart::backEndFolder), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

QString SharingServiceStart::installLocation()
{
    QSettings settings(QSettings::UserScope, QStringLiteral("Tavoworks"), QStringLiteral("Kamvista"));
    const QString location = settings.value(QStringLiteral("InstallLocation")).toString();
    return location.isEmpty() ? backEndFolder() : location;
}

QString SharingServiceStart::launcherIn(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    const QFileInfo launcher(folder + QStringLiteral("/KamvistaShell"));
    return launcher.isFile() && launcher.isExecutable() ? launcher.absoluteFilePath() : QString();
}

bool SharingServiceStart::ensureSharingService()
{
    if (serviceAnswers())
        return true;
    const QString launcher = launcherIn(installLocation());
    // An argument list, never a shell line: the folder may hold any character.
    if (launcher.isEmpty() || !QProcess::startDetached(launcher, QStringList()))
        return false;
    // A cold start takes its time; the first call must not fail for it.
    for (int waited = 0; waited < kStartWaitMs; waited += kPollMs) {
        // Sleeps before each check, so the service gets up to kStartWaitMs, in steps of kPollMs,
        // to begin answering.
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        if (serviceAnswers())
            return true;
    }
    return false;
}
