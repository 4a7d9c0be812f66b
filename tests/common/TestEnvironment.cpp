/*
 * Walks a null-terminated array of NAME=VALUE strings, setting each one and overwriting any
 * earlier value. Entries without '=' are skipped.
 */
#include "TestEnvironment.h"

#include <cstdlib>
#include <string>

extern const char *const tavoTestEnvironment[];

void applyTestEnvironment()
{
    for (const char *const *entry = tavoTestEnvironment; *entry; ++entry) {
        const std::string text(*entry);
        const auto eq = text.find('=');
        if (eq != std::string::npos)
            setenv(text.substr(0, eq).c_str(), text.substr(eq + 1).c_str(), 1);
    }
}
