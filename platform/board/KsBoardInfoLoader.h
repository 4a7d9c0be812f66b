#pragma once

#include <QString>

#include <memory>

class QLibrary;

// The maker's board-information library ("<appDir>/HidDev/pintle"), held for the lifetime of one
// question: loaded and resolved in the constructor, unloaded in the destructor.
class KsBoardInfoLoader
{
public:
    // appDir must be absolute: the library is never looked up through the loader's search path.
    explicit KsBoardInfoLoader(const QString &appDir);
    ~KsBoardInfoLoader();
    KsBoardInfoLoader(const KsBoardInfoLoader &) = delete;
    KsBoardInfoLoader &operator=(const KsBoardInfoLoader &) = delete;

    // True only when PINTLE_GetBoardInfo answers 0; a missing library or export means no.
    bool isInteractiveBoard();

private:
    using GetBoardInfo = int (*)(void *output, int *length, int reserved);

    bool loadAndResolve();

    std::unique_ptr<QLibrary> m_library;
    GetBoardInfo m_getBoardInfo = nullptr;
};
