/*
 * Checks a parsed project node before the model reads it. It walks every clip of every track and
 * every transition, requiring each time value to be a finite, non-negative JSON number no larger
 * than kMaxTimeUs. It then checks that the title's font size is a whole number within bounds. The
 * first value that fails stops the walk and is described in why, if why is given.
 */
#include "KsProjectLimits.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cmath>

namespace KsProjectLimits {
namespace {

// A missing time reads as 0, which is in range; any other value must be a finite number.
bool timeInRange(const QJsonObject &node, const QString &key, QString *why)
{
    const QJsonValue value = node.value(key);
    // An explicit null is treated like a missing key.
    if (value.isUndefined() || value.isNull())
        return true;
    // A non-number reads as -1, and a string like "5" also fails the isDouble test, so numbers
    // stored as text are refused.
    const double us = value.toDouble(-1.0);
    if (value.isDouble() && std::isfinite(us) && us >= 0.0 && us <= kMaxTimeUs)
        return true;
    if (why)
        *why = QStringLiteral("%1 out of range: %2").arg(key, value.toVariant().toString());
    return false;
}

bool timesInRange(const QJsonObject &node, const QStringList &keys, QString *why)
{
    for (const QString &key : keys) {
        if (!timeInRange(node, key, why))
            return false;
    }
    return true;
}

bool fontSizeInRange(const QJsonObject &title, QString *why)
{
    const QJsonValue value = title.value(QStringLiteral("font_size"));
    // Only an absent key passes here; a null font size is not a double and is refused, unlike a
    // null time.
    if (value.isUndefined())
        return true;
    const double size = value.toDouble(0.0);
    // The truncation test refuses fractions, so 12.5 fails while 12.0 passes.
    if (value.isDouble() && size >= kMinFontSize && size <= kMaxFontSize && std::trunc(size) == size)
        return true;
    if (why)
        *why = QStringLiteral("font_size out of range: %1").arg(value.toVariant().toString());
    return false;
}

} // namespace

bool nodeInLimits(const QJsonObject &project, QString *why)
{
    static const QStringList clipTimes { QStringLiteral("proj_start"), QStringLiteral("file_start"),
        QStringLiteral("duration") };
    static const QStringList effectTimes { QStringLiteral("proj_start"), QStringLiteral("duration") };
    // A missing or non-array "tracks", "clips" or "effs" reads as an empty array, so it passes
    // with nothing checked.
    for (const QJsonValue &track : project.value(QStringLiteral("tracks")).toArray()) {
        for (const QJsonValue &clip : track.toObject().value(QStringLiteral("clips")).toArray()) {
            if (!timesInRange(clip.toObject(), clipTimes, why))
                return false;
        }
    }
    for (const QJsonValue &effect : project.value(QStringLiteral("effs")).toArray()) {
        if (!timesInRange(effect.toObject(), effectTimes, why))
            return false;
    }
    const QJsonValue title = project.value(QStringLiteral("title"));
    // A title that is not an object is not checked at all.
    return !title.isObject() || fontSizeInRange(title.toObject(), why);
}

} // namespace KsProjectLimits
