#pragma once

#include <QString>

// The maker's board-information library ("pintle"), which tells whether this machine is an
// interactive board. It is loaded only by an absolute path (never through the loader's search
// path) and stays loaded once loaded.
namespace BoardInfoLibrary {

// The library's path below the application folder: <appDir>/HidDev/pintle (the loader adds
// "lib" and ".so").
QString libraryPath(const QString &appDir);

// True only when the library at libraryPath loads, has PINTLE_GetBoardInfo, and that call
// answers 0. A relative path, a missing library or export, or any other answer means "not a
// board". Loading and resolving are tried twice.
bool queryBoardInfo(const QString &libraryPath);

} // namespace BoardInfoLibrary
