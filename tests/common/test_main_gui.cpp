#include "TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

// The system's OpenGL driver (Mesa's *_dri.so) is unloaded when the display closes; what it keeps
// for the process is then unreachable, and LeakSanitizer reports it with no module name that a
// suppression could match. Kept loaded, its globals still hold it.
static void keepGlDriversLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *out) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                static_cast<std::vector<std::string> *>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    for (const std::string &driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
static void keepGlDriversLoaded() { }
#endif

int main(int argc, char **argv)
{
    applyTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    // Listing tests needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    const int status = RUN_ALL_TESTS();
    keepGlDriversLoaded();
    return status;
}
