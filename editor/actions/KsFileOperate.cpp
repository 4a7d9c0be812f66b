#include "KsFileOperate.h"

#include <MediaInfo/MediaInfo.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace {

int streamValue(MediaInfoLib::MediaInfo &info, const wchar_t *parameter)
{
    // Text that is not a number counts as 0, i.e. as missing.
    return QString::fromStdWString(info.Get(MediaInfoLib::Stream_Video, 0, parameter)).toInt();
}

} // namespace

bool KsFileOperate::isValidFile(const QString &path)
{
    qInfo() << "KsFileOperate::isValidFile" << path;
    const QFileInfo file(path);
    if (file.size() == 0)
        return false;
    int width = 0;
    int height = 0;
    if (file.isFile()) {
        // One handle for the process, as the library's set-up is not free; opens are serialised.
        static std::mutex mutex;
        std::lock_guard<std::mutex> lock(mutex);
        static MediaInfoLib::MediaInfo info;
        static const bool quick = [] {
            // The picture size is in the container's headers: no need to look into the streams.
            info.Option(L"ParseSpeed", L"0");
            return true;
        }();
        Q_UNUSED(quick);
        const QString native = QDir::toNativeSeparators(file.absoluteFilePath());
        if (info.Open(native.toStdWString()) == 1) {
            width = streamValue(info, L"Width");
            height = streamValue(info, L"Height");
            info.Close();
        }
    }
    qInfo() << "KsFileOperate::isValidFile size" << width << height;
    return width != 0 && height != 0;
}
