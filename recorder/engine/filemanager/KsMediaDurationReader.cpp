#include "KsMediaDurationReader.h"

#include <MediaInfo/MediaInfo.h>

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace KsMediaDurationReader {

long long durationMs(const QString &path)
{
    // One handle for the process, as the library's set-up is not free; opens are serialised.
    static MediaInfoLib::MediaInfo info;
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);

    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (info.Open(native.toStdWString()) != 1)
        return -1;
    const MediaInfoLib::String text = info.Get(MediaInfoLib::Stream_General, 0, L"Duration");
    info.Close();
    bool ok = false;
    // The library may answer "10000.000": keep the whole milliseconds.
    const double ms = QString::fromStdWString(text).toDouble(&ok);
    return ok ? static_cast<long long>(ms) : -1;
}

} // namespace KsMediaDurationReader
