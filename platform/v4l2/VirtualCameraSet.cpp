/*
 * Turns the JSON file named by an environment variable into a list of virtual camera specs. load
 * reads the whole file on each call and hands the bytes to parse. parse walks the "cameras" array
 * and builds one spec for each entry that has a usable id. It keeps only the modes whose size,
 * format and rate pass the helpers below. A problem yields fewer cameras or modes, never an error.
 */
#include "VirtualCameraSet.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The comparison is exact and case-sensitive, so "mjpg" or any unknown name gives 0, and parseMode
// then rejects the mode.
uint32_t fourccOf(const QString &format)
{
    if (format == QLatin1String("MJPG"))
        return kFourccMjpg;
    if (format == QLatin1String("YUY2"))
        return kFourccYuy2;
    if (format == QLatin1String("NV12"))
        return kFourccNv12;
    if (format == QLatin1String("RGB"))
        return kFourccXrgb32;
    return 0;
}

// "num/den" frames per second into the frame interval; false for anything else.
bool parseRate(const QString &rate, VideoFormat *f)
{
    const QStringList parts = rate.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return false;
    bool okNum = false, okDen = false;
    const uint num = parts[0].toUInt(&okNum), den = parts[1].toUInt(&okDen);
    if (!okNum || !okDen || num == 0 || den == 0)
        return false;
    // The interval is the inverse of the rate, so the fraction is flipped: "30000/1001" gives an
    // interval of 1001/30000 seconds. The zero checks above keep either side from being zero.
    f->intervalNum = den;
    f->intervalDen = num;
    return true;
}

bool parseMode(const QJsonObject &m, VideoFormat *f)
{
    f->width = m.value(QLatin1String("width")).toInt();
    f->height = m.value(QLatin1String("height")).toInt();
    // Both fourccs start equal; an unknown format leaves both 0.
    f->fourcc = f->deviceFourcc = fourccOf(m.value(QLatin1String("format")).toString());
    if (f->width <= 0 || f->width > VirtualCameraSet::kMaxWidth || f->height <= 0
        || f->height > VirtualCameraSet::kMaxHeight || f->fourcc == 0)
        return false;
    // toString returns the default both when "rate" is missing and when it is not a string, so
    // "rate": 30 (a number) is read as 30/1.
    return parseRate(m.value(QLatin1String("rate")).toString(QStringLiteral("30/1")), f);
}

} // namespace

QString VirtualCameraSet::filePath()
{
    return qEnvironmentVariable("TAVO_VIRTUAL_CAMERA_SET");
}

std::vector<VirtualCameraSpec> VirtualCameraSet::load()
{
    const QString path = filePath();
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

std::vector<VirtualCameraSpec> VirtualCameraSet::parse(const QByteArray &json)
{
    std::vector<VirtualCameraSpec> cameras;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        // A file being rewritten may be read half-written; the next change reports again.
        qWarning() << "VirtualCameraSet::parse" << error.errorString();
        return cameras;
    }
    // A root that is not an object, or one with no "cameras" array, gives an empty list without
    // any warning.
    for (const QJsonValue &value : doc.object().value(QLatin1String("cameras")).toArray()) {
        const QJsonObject o = value.toObject();
        VirtualCameraSpec spec;
        spec.name = o.value(QLatin1String("name")).toString();
        // The name is used only when "id" is absent or not a string. An entry with no usable id,
        // or with an empty one, is skipped.
        const QString id = o.value(QLatin1String("id")).toString(spec.name);
        if (id.isEmpty())
            continue;
        spec.path = QStringLiteral("virtual:set:") + id;
        spec.stalled = o.value(QLatin1String("stalled")).toBool();
        for (const QJsonValue &m : o.value(QLatin1String("modes")).toArray()) {
            VideoFormat f;
            if (parseMode(m.toObject(), &f))
                spec.formats.push_back(f);
            else
                qWarning() << "VirtualCameraSet::parse"
                           << "mode left out:" << QJsonDocument(m.toObject()).toJson(QJsonDocument::Compact);
        }
        // A camera whose modes were all rejected is still kept, with an empty format list.
        cameras.push_back(std::move(spec));
    }
    return cameras;
}
