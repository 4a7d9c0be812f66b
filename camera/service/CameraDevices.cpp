/*
 * Lists and describes the attached capture devices through the provider. Each lookup asks the
 * provider for a fresh list, so an index from indexOf holds only while that list stays the same.
 * enumCameras opens every device to read its formats. It keeps those whose width lies within the
 * listed bounds and maps driver fourccs to the list's media codes.
 */
#include "CameraDevices.h"

#include "IVideoDevice.h"
#include "IVideoDeviceProvider.h"

#include <linux/videodev2.h>

CameraDevices::CameraDevices(std::shared_ptr<IVideoDeviceProvider> provider)
    : m_provider(std::move(provider))
{ }

std::vector<VideoDeviceInfo> CameraDevices::devices() const
{
    return m_provider->listDevices();
}

int CameraDevices::indexOf(const std::wstring &link) const
{
    // Links are compared as QStrings against the device paths in the freshly fetched list.
    const std::vector<VideoDeviceInfo> list = devices();
    const QString wanted = QString::fromStdWString(link);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].path == wanted)
            return int(i);
    return -1;
}

std::wstring CameraDevices::linkAt(int index) const
{
    const std::vector<VideoDeviceInfo> list = devices();
    // A negative index or one past the end gives an empty link rather than failing.
    if (index < 0 || size_t(index) >= list.size())
        return std::wstring();
    return list[size_t(index)].path.toStdWString();
}

CameraMediaType CameraDevices::mediaTypeOf(uint32_t driverFourcc)
{
    switch (driverFourcc) {
    case V4L2_PIX_FMT_YUYV:
    // The fourcc spelled YUY2 is taken as YUY2 as well as the V4L2 YUYV code.
    case v4l2_fourcc('Y', 'U', 'Y', '2'):
        return CameraMediaType::Yuy2;
    case V4L2_PIX_FMT_NV12:
        return CameraMediaType::Nv12;
    case V4L2_PIX_FMT_MJPEG:
        return CameraMediaType::Mjpg;
    case V4L2_PIX_FMT_H264:
        return CameraMediaType::H264;
    case V4L2_PIX_FMT_UYVY:
        return CameraMediaType::Uyvy;
    // Every alpha byte order maps to Argb32 and every no-alpha order to Rgb32, so the list's code
    // does not carry byte order.
    case V4L2_PIX_FMT_ABGR32:
    case V4L2_PIX_FMT_ARGB32:
    case V4L2_PIX_FMT_RGBA32:
    case V4L2_PIX_FMT_BGRA32:
        return CameraMediaType::Argb32;
    case V4L2_PIX_FMT_XBGR32:
    case V4L2_PIX_FMT_XRGB32:
    case V4L2_PIX_FMT_RGBX32:
    case V4L2_PIX_FMT_BGRX32:
    case V4L2_PIX_FMT_BGR32:
    case V4L2_PIX_FMT_RGB32:
        return CameraMediaType::Rgb32;
    default:
        return CameraMediaType::Unknown;
    }
}

std::vector<CameraRecord> CameraDevices::enumCameras() const
{
    std::vector<CameraRecord> records;
    for (const VideoDeviceInfo &info : devices()) {
        std::unique_ptr<IVideoDevice> device;
        // A device that fails to open, or opens without giving an object, gets no record at all.
        if (m_provider->open(info.path, &device) != VideoResult::Ok || !device)
            continue;
        CameraRecord record;
        record.friendlyName = info.name.toStdWString();
        record.hardwareId = info.path.toStdWString();
        std::vector<VideoFormat> formats;
        // When formats fails, the record is still added, but with no media.
        if (device->formats(&formats) == VideoResult::Ok) {
            for (const VideoFormat &f : formats) {
                // A non-positive width becomes 0, which falls below the minimum; e.g. 1280 is
                // dropped while 1920 and 3840 are kept.
                const uint32_t width = f.width > 0 ? uint32_t(f.width) : 0;
                if (width < kMinListedWidth || width > kMaxListedWidth)
                    continue;
                // The device gives seconds per frame; the list gives frames per second.
                record.medias.push_back({ width, f.height > 0 ? uint32_t(f.height) : 0, mediaTypeOf(f.deviceFourcc),
                    f.intervalDen, f.intervalNum });
            }
        }
        // Records follow the provider's device order.
        records.push_back(std::move(record));
    }
    return records;
}
