#include "GuidePictureSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

GuidePictureSet::GuidePictureSet(QString outDir, QString prefix)
    : m_outDir(std::move(outDir))
    , m_prefix(std::move(prefix))
{ }

bool GuidePictureSet::save(const QImage &picture, const QString &name)
{
    const QString path = QDir(m_outDir).filePath(name);
    if (picture.isNull() || !QDir().mkpath(QFileInfo(path).absolutePath()) || !picture.save(path, "PNG")) {
        m_error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    m_written << name;
    return true;
}

bool GuidePictureSet::writeQrc(const QString &qrcFile)
{
    QFile qrc(qrcFile);
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        m_error = QStringLiteral("cannot write %1").arg(qrcFile);
        return false;
    }
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n    <qresource prefix=\"" << m_prefix << "\">\n";
    for (const QString &name : qAsConst(m_written))
        out << "        <file>" << name << "</file>\n";
    out << "    </qresource>\n</RCC>\n";
    return true;
}
