#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// The pictures of one guide, written under an output folder, and the .qrc that lists them.
class GuidePictureSet
{
public:
    GuidePictureSet(QString outDir, QString prefix);

    // False with error() set when the file cannot be written.
    bool save(const QImage &picture, const QString &name);
    bool writeQrc(const QString &qrcFile);
    QString error() const { return m_error; }

private:
    QString m_outDir;
    QString m_prefix;
    QStringList m_written;
    QString m_error;
};
