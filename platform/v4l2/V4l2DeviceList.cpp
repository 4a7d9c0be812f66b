/*
 * Finds V4L2 capture nodes. list keeps the devDir entries named video plus a number and sorts them
 * numerically. It opens each one to query its capabilities and keeps only nodes that both capture
 * video and stream. Each kept node is paired with its card name and with the by-id link that
 * resolves to the same device, or with the node path when no such link exists.
 */
#include "V4l2DeviceList.h"

#include "UniqueFd.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

namespace {

int nodeNumber(const QString &name)
{
    // Takes the digits after "video": video10 gives 10, so it sorts after video2 rather than
    // before it as a string sort would. toInt gives 0 for a non-number, but list drops such names
    // before sorting.
    return name.mid(int(strlen("video"))).toInt();
}

bool queryCapture(const QString &node, QString *card)
{
    UniqueFd fd(::open(QFile::encodeName(node).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    // A node that cannot be opened is skipped; the rest of the list still proceeds.
    if (!fd.valid())
        return false;
    v4l2_capability cap;
    memset(&cap, 0, sizeof cap);
    int r;
    // Retries when a signal interrupts the ioctl.
    do {
        r = ioctl(fd.get(), VIDIOC_QUERYCAP, &cap);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return false;
    // When V4L2_CAP_DEVICE_CAPS is set, device_caps describes this node alone, whereas
    // capabilities covers the whole device.
    const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    // Metadata nodes of the same camera have no video capture; they are not cameras.
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING))
        return false;
    *card = QString::fromUtf8(reinterpret_cast<const char *>(cap.card),
        int(strnlen(reinterpret_cast<const char *>(cap.card), sizeof cap.card)));
    return true;
}

} // namespace

std::vector<VideoDeviceInfo> V4l2DeviceList::list(const QString &devDir, const QString &byIdDir)
{
    // QDir::System is needed because device nodes are not regular files.
    QStringList names = QDir(devDir).entryList({ QStringLiteral("video*") }, QDir::System | QDir::Files);
    names.erase(std::remove_if(names.begin(), names.end(),
                    [](const QString &n) {
                        bool ok = false;
                        n.mid(int(strlen("video"))).toInt(&ok);
                        return !ok;
                    }),
        names.end());
    std::sort(
        names.begin(), names.end(), [](const QString &a, const QString &b) { return nodeNumber(a) < nodeNumber(b); });

    std::vector<VideoDeviceInfo> devices;
    for (const QString &name : names) {
        const QString node = devDir + QLatin1Char('/') + name;
        QString card;
        if (!queryCapture(node, &card))
            continue;
        // An empty card name falls back to the node name, for example video0.
        devices.push_back({ card.isEmpty() ? name : card, stablePath(node, byIdDir) });
    }
    return devices;
}

QString V4l2DeviceList::stablePath(const QString &node, const QString &byIdDir)
{
    const QString target = QFileInfo(node).canonicalFilePath();
    // canonicalFilePath is empty when the node cannot be resolved; the plain node path is then
    // used.
    if (target.isEmpty())
        return node;
    const QFileInfoList links
        = QDir(byIdDir).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    // Links are in name order, so when several links resolve to the node, the first name wins.
    for (const QFileInfo &link : links) {
        if (link.isSymLink() && link.canonicalFilePath() == target)
            return link.absoluteFilePath();
    }
    return node;
}
