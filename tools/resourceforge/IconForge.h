#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

// Makes one resource set's pictures from a manifest: symbols of the icon theme (or of the
// project's own symbol folder) rendered by rsvg-convert, coloured per state and centred on
// their canvas, plus the posters; writes the pictures and the .qrc that lists them.
class IconForge
{
public:
    IconForge(QString themeDir, QString symbolDir, QString outDir);

    // Reads the manifest and writes every picture it names and the .qrc file; false with
    // error() set on the first fault (unknown symbol, bad line, failed conversion or write).
    bool run(const QString &manifest, const QString &qrcFile);
    QString error() const { return m_error; }

private:
    bool line(const QStringList &words, const QString &rest);
    bool icon(const QStringList &words, bool plate);
    bool poster(const QStringList &words, const QString &text);
    bool setColours(const QStringList &words);
    QColor colourOf(const QString &word) const;
    QImage symbol(const QString &name, int size);
    QString symbolFile(const QString &name);
    bool save(const QImage &image, const QString &name);
    bool fail(const QString &message);

    QString m_themeDir;
    QString m_symbolDir;
    QString m_outDir;
    QString m_prefix;
    QHash<QString, QColor> m_colours;
    QHash<QString, QString> m_themeFiles;
    QHash<QString, QImage> m_rendered;
    QStringList m_written;
    QString m_error;
    int m_lineNumber = 0;
};
