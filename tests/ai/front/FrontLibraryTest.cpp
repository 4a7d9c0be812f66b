/*
 * Loads the front library the way a client program would and checks its three exported face
 * functions. Each call reads algorithtype from config.txt in TAVO_AI_CONFIG_DIR and forwards to
 * the back end of that name. When no back end can be used, the call answers 1 and leaves the
 * answer string untouched. The toolkit back end is also loaded on its own, and without face
 * settings it answers 3.
 */
#include "AiTestFiles.h"
#include "ScopedEnv.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using CreatPerson = int (*)(std::string, std::string);
using DetectFace = int (*)(std::string, std::string *);
using SearchFace = int (*)(std::string, std::string, std::string, std::string *);

// The face functions of a library loaded as client programs load it.
struct FaceLibrary
{
    // RTLD_LOCAL keeps the library's symbols out of the global namespace. A failed load leaves
    // module null and all three pointers null.
    explicit FaceLibrary(const char *path)
        : module(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (module) {
            creatPerson = reinterpret_cast<CreatPerson>(dlsym(module, "creatPerson"));
            detectFace = reinterpret_cast<DetectFace>(dlsym(module, "detectFace"));
            searchFace = reinterpret_cast<SearchFace>(dlsym(module, "searchFace"));
        }
    }
    ~FaceLibrary()
    {
        if (module)
            dlclose(module);
    }
    void *module;
    CreatPerson creatPerson = nullptr;
    DetectFace detectFace = nullptr;
    SearchFace searchFace = nullptr;
};

// The front stays loaded for the whole program, as in a client; each test has its own
// config.txt.
class FrontLibraryTest : public ::testing::Test
{
protected:
    // The front is loaded once per suite; SetUp asserts before each test that all three exports
    // are present.
    static void SetUpTestSuite() { front = new FaceLibrary(FRONT_LIBRARY); }
    static void TearDownTestSuite()
    {
        delete front;
        front = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(front->module && front->creatPerson && front->detectFace && front->searchFace);
    }
    void configure(const std::string &text) const { writeTextFile(folder.path() + "/config.txt", text); }

    static FaceLibrary *front;
    // folder is declared before dir and data, so it exists when their initializers take its path.
    // Both the config folder and XDG_DATA_HOME point into it.
    TempFolder folder;
    ScopedEnv dir { "TAVO_AI_CONFIG_DIR", QByteArray::fromStdString(folder.path()) };
    ScopedEnv data { "XDG_DATA_HOME", QByteArray::fromStdString(folder.path()) };
};

FaceLibrary *FrontLibraryTest::front = nullptr;

TEST_F(FrontLibraryTest, WithoutBackEndEveryExportAnswersOne)
{
    // The cases are no file, a file without the key, an unknown back end and a path-like name; the
    // file stays between iterations, and each configure() overwrites it.
    const char *configs[] = { nullptr, "other = 1\n", "algorithtype = TAINoSuchBackend\n", "algorithtype = ../x\n" };
    for (const char *config : configs) {
        if (config)
            configure(config);
        std::string answer = "untouched";
        EXPECT_EQ(front->detectFace("img", &answer), 1) << (config ? config : "no config.txt");
        EXPECT_EQ(front->searchFace("img", "", "", &answer), 1);
        EXPECT_EQ(front->creatPerson("u", "img"), 1);
        // A call that cannot forward leaves the answer string as it was.
        EXPECT_EQ(answer, "untouched");
    }
}

TEST_F(FrontLibraryTest, ForwardsToTheBackEndConfigNamesNow)
{
    configure("algorithtype = TAIDetectOnlyA\n");
    std::string answer;
    // Back end A answers 41 with its own name. searchFace and creatPerson give 1 because the
    // detect-only back end lacks them.
    EXPECT_EQ(front->detectFace("img", &answer), 41);
    EXPECT_EQ(answer, "A:img");
    EXPECT_EQ(front->searchFace("img", "", "", &answer), 1);
    EXPECT_EQ(front->creatPerson("u", "img"), 1);

    // Rewriting config.txt switches the back end on the very next call, in both directions.
    configure("algorithtype = TAIDetectOnlyB\n");
    EXPECT_EQ(front->detectFace("img", &answer), 42);
    EXPECT_EQ(answer, "B:img");
    configure("algorithtype = TAIDetectOnlyA\n");
    EXPECT_EQ(front->detectFace("img", &answer), 41);
}

TEST_F(FrontLibraryTest, ToolkitWithoutSettingsFailsItsRequests)
{
    // The toolkit loads on the first calls, made from two threads at once, as the face page
    // makes them; with no face API configured every request fails.
    configure("algorithtype = TAIToolkitT\n");
    int detected = -1, searched = -1;
    std::string detectAnswer = "untouched", searchAnswer = "untouched";
    // Both threads trigger the first toolkit load at the same time.
    std::thread detector([&] { detected = front->detectFace("img", &detectAnswer); });
    std::thread searcher([&] { searched = front->searchFace("img", "", "", &searchAnswer); });
    detector.join();
    searcher.join();
    EXPECT_EQ(detected, 3);
    EXPECT_EQ(searched, 3);
    // With an empty user, creatPerson gives 5 rather than 3.
    EXPECT_EQ(front->creatPerson("", "img"), 5);
    EXPECT_EQ(detectAnswer, "untouched");
}

TEST(ToolkitLibraryTest, LoadsWithoutConfigAndAnswersThree)
{
    TempFolder folder;
    ScopedEnv dir("TAVO_AI_CONFIG_DIR", QByteArray::fromStdString(folder.path()));
    ScopedEnv data("XDG_DATA_HOME", QByteArray::fromStdString(folder.path()));
    // Loaded directly, the toolkit needs no config.txt, and each export answers 3 without writing
    // the answer.
    FaceLibrary toolkit(TOOLKIT_LIBRARY);
    ASSERT_TRUE(toolkit.module && toolkit.detectFace && toolkit.searchFace && toolkit.creatPerson);
    std::string answer = "untouched";
    EXPECT_EQ(toolkit.detectFace("img", &answer), 3);
    EXPECT_EQ(toolkit.searchFace("img", "0012", "", &answer), 3);
    EXPECT_EQ(toolkit.creatPerson("u", "img"), 3);
    EXPECT_EQ(answer, "untouched");
}

} // namespace
