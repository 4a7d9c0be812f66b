/*
 * Writes a guide's pictures under one output folder and then the resource file listing them. Each
 * successful save records the picture's relative name; writeQrc, called after all saves, passes
 * that list and the prefix to QrcWriter.
 */
#include "GuidePictureSet.h"

#include "QrcWriter.h"

#include <QDir>
#include <QFileInfo>

GuidePictureSet::GuidePictureSet(QString outDir, QString prefix)
    : m_outDir(std::move(outDir))
    , m_prefix(std::move(prefix))
{ }

bool GuidePictureSet::save(const QImage &picture, const QString &name)
{
    const QString path = QDir(m_outDir).filePath(name);
    // Fails on a null image, an unmakeable subfolder or a failed PNG write; only a successful save
    // is recorded.
    if (picture.isNull() || !QDir().mkpath(QFileInfo(path).absolutePath()) || !picture.save(path, "PNG")) {
        m_error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    m_written << name;
    return true;
}

bool GuidePictureSet::writeQrc(const QString &qrcFile)
{
    m_error = QrcWriter::write(qrcFile, m_prefix, m_written);
    return m_error.isEmpty();
}
