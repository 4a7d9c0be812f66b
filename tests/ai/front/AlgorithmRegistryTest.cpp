#include "AlgorithmRegistry.h"
#include "AiTestFiles.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(AlgorithmRegistryTest, OnlyBareNamesAreLibraryNames)
{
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
    EXPECT_EQ(registry.loadAlgorithmLibrary("../TAIDetectOnlyA").module, nullptr);
    EXPECT_EQ(registry.loadAlgorithmLibrary("TAINoSuchBackend").module, nullptr);
    EXPECT_EQ(registry.size(), 0u);

    const AlgorithmLibrary first = registry.loadAlgorithmLibrary("TAIDetectOnlyA");
    const AlgorithmLibrary second = registry.loadAlgorithmLibrary("TAIDetectOnlyA");
    ASSERT_NE(first.module, nullptr);
    EXPECT_EQ(first.module, second.module);
    EXPECT_NE(first.detectFace, nullptr);
    EXPECT_EQ(first.searchFace, nullptr);
    EXPECT_EQ(first.creatPerson, nullptr);
    EXPECT_EQ(registry.size(), 1u);
}

TEST(AlgorithmRegistryTest, ReadsTheTypeAnewEachTime)
{
    TempFolder folder;
    ScopedEnv dir("TAVO_AI_CONFIG_DIR", QByteArray::fromStdString(folder.path()));
    EXPECT_EQ(AlgorithmRegistry::readAlgorithmType(), "");
    writeTextFile(folder.path() + "/config.txt", "algorithtype = TAIDetectOnlyA\n");
    EXPECT_EQ(AlgorithmRegistry::readAlgorithmType(), "TAIDetectOnlyA");
    writeTextFile(folder.path() + "/config.txt", "algorithtype = TAIDetectOnlyB # newer\n");
    EXPECT_EQ(AlgorithmRegistry::readAlgorithmType(), "TAIDetectOnlyB");
}

} // namespace
