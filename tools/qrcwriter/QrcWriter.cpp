/*
 * Writes a Qt resource collection file in a single pass: the fixed header, one file element per
 * given name under a single qresource prefix, then the closing tags, truncating any earlier file
 * at that path.
 */
#include "QrcWriter.h"

#include <QFile>
#include <QTextStream>

QString QrcWriter::write(const QString &qrcFile, const QString &prefix, const QStringList &files)
{
    QFile qrc(qrcFile);
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        return QStringLiteral("cannot write %1").arg(qrcFile);
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n    <qresource prefix=\"" << prefix << "\">\n";
    for (const QString &name : files)
        out << "        <file>" << name << "</file>\n";
    out << "    </qresource>\n</RCC>\n";
    out.flush();
    // Checked after flush because the stream operators report nothing themselves; a write that
    // failed part way shows up here as a device error.
    if (qrc.error() != QFileDevice::NoError)
        return QStringLiteral("cannot write %1").arg(qrcFile);
    return {};
}
