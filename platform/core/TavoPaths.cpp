/*
 * Builds the recorder's folders and its settings file path from environment overrides, Qt's
 * standard locations and the home folder, falling back to the next source whenever one is empty.
 */
#include "TavoPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace TavoPaths {

static QString fromEnv(const char *name)
{
    const QByteArray value = qgetenv(name);
    // Unset and empty both count as absent; a value is decoded from the file-system encoding and
    // normalised, so "/data//x/" becomes "/data/x".
    return value.isEmpty() ? QString() : QDir::cleanPath(QFile::decodeName(value));
}

QString programDataRoot()
{
    QString root = fromEnv("TAVO_PROGRAMDATA");
    if (root.isEmpty())
        root = fromEnv("XDG_DATA_HOME");
    if (root.isEmpty())
        root = QDir::homePath() + QStringLiteral("/.local/share");
    return root;
}

QString documentsDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return dir.isEmpty() ? QDir::homePath() + QStringLiteral("/Documents") : dir;
}

QString programDir()
{
    // Without an application object the program folder cannot be asked for, so the working
    // directory is returned.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString tempDir()
{
    return QDir::cleanPath(QDir::tempPath());
}

QString recorderDataDir()
{
    return programDataRoot() + QStringLiteral("/Pendra/TavoZeb");
}

QString recordingsDir()
{
    return documentsDir() + QStringLiteral("/Corvisa/TavoZeb");
}

QString settingsFile()
{
    return recorderDataDir() + QStringLiteral("/cfg/settings.ini");
}

} // namespace TavoPaths
