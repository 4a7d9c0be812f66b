#pragma once

#include <QImage>
#include <QJsonObject>
#include <QString>

// Small helpers of the share tests.
namespace ShareSupport {

// The cloud's bucket answer naming an upload folder (empty: the answer has none).
QJsonObject bucketAnswer(const QString &folder);
// The cloud's answer to the lesson record.
QJsonObject recordAnswer(const QString &previewUrl);
// What zbarimg reads from the picture (saved as name in the working folder, kept as an
// artefact); empty when it reads nothing.
QString decodeQr(const QImage &picture, const QString &name);

} // namespace ShareSupport
