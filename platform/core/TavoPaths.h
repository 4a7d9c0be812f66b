#pragma once

#include <QString>

// The fixed Windows folders of the suite, resolved for Linux. Relative layouts below
// each root stay as the programs give them.
namespace TavoPaths {

// Stands for "C:\ProgramData": $TAVO_PROGRAMDATA, else $XDG_DATA_HOME, else ~/.local/share.
QString programDataRoot();

// The user's Documents folder.
QString documentsDir();

// The folder of the running program (where libraries and plug-ins lie beside it).
QString programDir();

// The system temporary folder.
QString tempDir();

// The recorder's data folder below the ProgramData root: <root>/Pendra/TavoZeb.
QString recorderDataDir();

// The recordings root: <Documents>/Corvisa/TavoZeb.
QString recordingsDir();

// The recorder's and the editor's settings file: <root>/Pendra/TavoZeb/cfg/settings.ini.
QString settingsFile();

} // namespace TavoPaths
