#include "KsBoardInfoLoader.h"

#include "BoardInfoLibrary.h"

#include <QDebug>
#include <QFileInfo>
#include <QLibrary>

KsBoardInfoLoader::KsBoardInfoLoader(const QString &appDir)
{
    // A relative folder would be resolved against the working directory, which is not ours.
    if (appDir.isEmpty() || !QFileInfo(appDir).isAbsolute()) {
        qWarning() << "KsBoardInfoLoader" << "refusing a relative folder" << appDir;
        return;
    }
    m_library = std::make_unique<QLibrary>(BoardInfoLibrary::libraryPath(appDir));
    loadAndResolve();
}

KsBoardInfoLoader::~KsBoardInfoLoader()
{
    if (m_library && m_library->isLoaded())
        m_library->unload();
}

bool KsBoardInfoLoader::loadAndResolve()
{
    if (!m_library->load()) {
        qDebug() << "KsBoardInfoLoader" << m_library->errorString();
        return false;
    }
    m_getBoardInfo = reinterpret_cast<GetBoardInfo>(m_library->resolve("PINTLE_GetBoardInfo"));
    return m_getBoardInfo != nullptr;
}

bool KsBoardInfoLoader::isInteractiveBoard()
{
    if (!m_library)
        return false;
    if (!m_getBoardInfo && !loadAndResolve())
        return false;
    // The buffer's meaning is the library's own; only the answer 0 is relied on. Zeroed and wider
    // than the 4 bytes asked, so a pointer-sized read by the library stays inside it.
    alignas(void *) unsigned char buffer[8] = {};
    int length = 0;
    const int result = m_getBoardInfo(buffer, &length, 0);
    qDebug() << "KsBoardInfoLoader::isInteractiveBoard" << "PINTLE_GetBoardInfo" << result;
    return result == 0;
}
