#include "DeviceWatcher.h"
#include "ScopedEnv.h"

#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

} // namespace

// Writing the virtual camera set's file in place, replacing it by a rename and deleting it are
// camera changes; another file of the folder is not.
TEST(CameraSetWatch, ChangesOfTheSetFileAreCameraChanges)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cameras.json"));
    ScopedEnv env("TAVO_VIRTUAL_CAMERA_SET", QFile::encodeName(file));
    DeviceWatcher::Options options;
    options.watchSound = false;
    options.udevSource = "no-such-source"; // only the file speaks
    DeviceWatcher watcher(options);
    int reports = 0;
    QObject::connect(&watcher, &DeviceWatcher::deviceChanged, [&reports] { ++reports; });
    ASSERT_TRUE(watcher.start());
    EXPECT_TRUE(watcher.isWatchingCameras());

    const std::function<bool()> steps[] = {
        [&] { return writeFile(file, "{}"); },
        [&] {
            return writeFile(dir.filePath(QStringLiteral("next")), "{}")
                && QFile::rename(dir.filePath(QStringLiteral("next")), file + QStringLiteral(".tmp"))
                && ::rename(QFile::encodeName(file + QStringLiteral(".tmp")).constData(),
                       QFile::encodeName(file).constData())
                == 0;
        },
        [&] { return QFile::remove(file); },
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const int before = reports;
        ASSERT_TRUE(steps[i]()) << i;
        EXPECT_TRUE(waitUntil([&] { return reports > before; }, 5000)) << "step " << i;
        waitUntil([] { return false; }, 100); // let the step's burst settle into its one report
    }

    const int before = reports;
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("other.json")), "{}"));
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(reports, before);
}
