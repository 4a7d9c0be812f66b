/*
 * Checks AlgorithmRegistry, which turns a back-end name into a library loaded from the module
 * folder. Names must be bare, each library is loaded once and its handle shared, and only
 * successful loads are counted. Every library is closed when the registry is destroyed, and
 * readAlgorithmType() rereads config.txt on every call.
 */
#include "AlgorithmRegistry.h"
#include "AiTestFiles.h"
#include "ModulePaths.h"
#include "ScopedEnv.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

TEST(AlgorithmRegistryTest, OnlyBareNamesAreLibraryNames)
{
    // Letters, digits, underscore, hyphen and dot pass; a slash, a space, an empty name or ".."
    // fails.
    const std::pair<const char *, bool> names[] = {
        { "TAIToolkitT", true },
        { "my_back-end.2", true },
        { "../x", false },
        { "/usr/lib/x", false },
        { "a/b", false },
        { "", false },
        { "..", false },
        { "x y", false },
    };
    for (const auto &name : names)
        EXPECT_EQ(AlgorithmRegistry::isBareName(name.first), name.second) << name.first;
}

TEST(AlgorithmRegistryTest, LoadsEachLibraryOnceAndRegistersOnlySuccesses)
{
    AlgorithmRegistry registry;
    // A path-like or unknown name yields a null module and is not registered.
    EXPECT_EQ(registry.loadAlgorithmLibrary("../TAIDetectOnlyA").module, nullptr);
    EXPECT_EQ(registry.loadAlgorithmLibrary("TAINoSuchBackend").module, nullptr);
    EXPECT_EQ(registry.size(), 0u);

    const AlgorithmLibrary first = registry.loadAlgorithmLibrary("TAIDetectOnlyA");
    const AlgorithmLibrary second = registry.loadAlgorithmLibrary("TAIDetectOnlyA");
    ASSERT_NE(first.module, nullptr);
    // A second load returns the same handle, and a symbol the library lacks comes back as a null
    // pointer rather than a failed load.
    EXPECT_EQ(first.module, second.module);
    EXPECT_NE(first.detectFace, nullptr);
    EXPECT_EQ(first.searchFace, nullptr);
    EXPECT_EQ(first.creatPerson, nullptr);
    EXPECT_EQ(registry.size(), 1u);
}

TEST(AlgorithmRegistryTest, ReleasesItsLibrariesWhenItGoes)
{
    const std::string path = getModuleDir() + "/libTAIDetectOnlyB.so";
    {
        AlgorithmRegistry registry;
        ASSERT_NE(registry.loadAlgorithmLibrary("TAIDetectOnlyB").module, nullptr);
        // RTLD_NOLOAD returns a handle only when the library is already loaded, and it adds a
        // reference of its own.
        void *probe = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(probe, nullptr);
        dlclose(probe); // the probe's own reference
    }
    void *probe = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    // After the registry is gone the library is no longer loaded, so the registry's reference was
    // the last one.
    EXPECT_EQ(probe, nullptr);
    if (probe)
        dlclose(probe);
}

TEST(AlgorithmRegistryTest, ReadsTheTypeAnewEachTime)
{
    TempFolder folder;
    ScopedEnv dir("TAVO_AI_CONFIG_DIR", QByteArray::fromStdString(folder.path()));
    // With no config.txt the type is empty. Each rewrite changes the next result, and a trailing #
    // comment is dropped.
    EXPECT_EQ(AlgorithmRegistry::readAlgorithmType(), "");
    writeTextFile(folder.path() + "/config.txt", "algorithtype = TAIDetectOnlyA\n");
    EXPECT_EQ(AlgorithmRegistry::readAlgorithmType(), "TAIDetectOnlyA");
    writeTextFile(folder.path() + "/config.txt", "algorithtype = TAIDetectOnlyB # newer\n");
    EXPECT_EQ(AlgorithmRegistry::readAlgorithmType(), "TAIDetectOnlyB");
}

} // namespace
