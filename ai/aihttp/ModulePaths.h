#pragma once

#include <string>

// Folder of the running program's file (/proc/self/exe), without a trailing separator.
std::string getModuleDir();

// "config.txt" of the AI libraries: in the program's folder, or in $TAVO_AI_CONFIG_DIR when set
// (tests point it at a temporary folder).
std::string aiConfigPath();
