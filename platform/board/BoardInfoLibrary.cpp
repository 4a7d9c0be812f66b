#include "BoardInfoLibrary.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

// PINTLE_GetBoardInfo(output buffer, its length, flags): 0 on an interactive board.
using GetBoardInfo = int (*)(void **output, int *length, int flags);

GetBoardInfo resolve(const QString &path)
{
    QLibrary library(path);
    // Loaded for the rest of the process: the QLibrary object going away does not unload it.
    if (!library.load()) {
        qDebug() << "BoardInfoLibrary::queryBoardInfo" << library.errorString();
        return nullptr;
    }
    return reinterpret_cast<GetBoardInfo>(library.resolve("PINTLE_GetBoardInfo"));
}

} // namespace

namespace BoardInfoLibrary {

QString libraryPath(const QString &appDir)
{
    return QDir(appDir).absoluteFilePath(QStringLiteral("HidDev/pintle"));
}

bool queryBoardInfo(const QString &libraryPath)
{
    if (!QFileInfo(libraryPath).isAbsolute()) {
        qWarning() << "BoardInfoLibrary::queryBoardInfo"
                   << "refusing a relative path" << libraryPath;
        return false;
    }
    GetBoardInfo getBoardInfo = resolve(libraryPath);
    if (!getBoardInfo)
        getBoardInfo = resolve(libraryPath);
    if (!getBoardInfo)
        return false;
    void *output = nullptr;
    int length = 0;
    const int result = getBoardInfo(&output, &length, 0);
    qDebug() << "BoardInfoLibrary::queryBoardInfo"
             << "PINTLE_GetBoardInfo" << result;
    return result == 0;
}

} // namespace BoardInfoLibrary
