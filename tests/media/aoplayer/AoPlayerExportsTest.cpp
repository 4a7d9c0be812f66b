// The built library itself: the functions a host binds are exported under their plain names
// and refuse a null device.

#include "AoPlayerLibraryPath.h"
#include "IAoRenderDev.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Deleter for the dlopen handle, so the library is closed on every exit from the test, including a
// failed ASSERT; unique_ptr calls it only for a non-null handle.
struct LibCloser
{
    void operator()(void *lib) const { dlclose(lib); }
};

// Returns nullptr when the library does not export `name`. Every lookup is checked together before
// any call.
template <typename F> F *resolve(void *lib, const char *name)
{
    return reinterpret_cast<F *>(dlsym(lib, name));
}

} // namespace

TEST(AoPlayerExports, NullDeviceIsRefusedByEveryExport)
{
    // RTLD_NOW resolves every undefined symbol at load time, so a missing dependency fails here
    // rather than at the first call. RTLD_LOCAL keeps the library's symbols out of later lookups
    // by other objects.
    std::unique_ptr<void, LibCloser> lib(dlopen(AOPLAYER_LIBRARY, RTLD_NOW | RTLD_LOCAL));
    ASSERT_TRUE(lib) << dlerror();

    auto create = resolve<IAoRenderDev *()>(lib.get(), "sda_createDev");
    auto start = resolve<int(IAoRenderDev *, int, int, int)>(lib.get(), "sda_start");
    auto pause = resolve<int(IAoRenderDev *)>(lib.get(), "sda_pause");
    auto stop = resolve<int(IAoRenderDev *)>(lib.get(), "sda_stop");
    auto play = resolve<int(IAoRenderDev *, const void *, int)>(lib.get(), "sda_playAudioData");
    auto destroy = resolve<void(IAoRenderDev *)>(lib.get(), "sda_destroyDev");
    // All six must resolve under their plain, unmangled names.
    ASSERT_TRUE(create && start && pause && stop && play && destroy);

    // A valid, non-empty buffer, so only the null device can be the reason for refusal.
    const char pcm[4] = { 1, 2, 3, 4 };
    const struct
    {
        std::string name;
        std::function<int()> call;
    } cases[] = {
        { "sda_start", [&] { return start(nullptr, 2, 44100, 1024); } },
        { "sda_pause", [&] { return pause(nullptr); } },
        { "sda_stop", [&] { return stop(nullptr); } },
        { "sda_playAudioData", [&] { return play(nullptr, pcm, int(sizeof pcm)); } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.call(), -1) << c.name;
    destroy(nullptr); // must simply return

    // A freshly created device that was never started is still expected to accept stop and return
    // 0.
    IAoRenderDev *dev = create();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(stop(dev), 0);
    destroy(dev);
}
