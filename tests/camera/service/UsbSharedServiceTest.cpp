/*
 * End-to-end tests of the service program: each test makes a ServiceRunner with its own folders
 * and camera set, starts the program and talks to it through proxies from createUsbSharedHelperPS,
 * raw LocalRpcClient calls or client processes from startClient. Camera ids reach callers as
 * "virtual:set:" followed by the set id. References are counted per opening process, so the tests
 * compare what this process may close or read with what a client process holds. Some checks read
 * the log, so they depend on the exact text the service writes.
 */
#include "ServiceRunner.h"

#include "LocalRpcClient.h"
#include "TUSBSharedPS.h"
#include "UsbSharedWire.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const std::wstring kA = L"virtual:set:a", kB = L"virtual:set:b";

bool isOpen(IUsbSharedHelper &helper, const std::wstring &id)
{
    return helper.isCameraOpened(id);
}

int countOf(const QString &text, const QString &line)
{
    return text.count(line);
}

} // namespace

TEST(UsbSharedService, CameraListArrivesByteForByte)
{
    ServiceRunner service;
    // The name has non-ASCII characters, and the modes mix formats, sizes and a fractional rate.
    service.writeCameras(R"({"cameras":[
        {"id":"a","name":"Cam\u00e9ra \u4e2d/1","modes":[
            {"width":1920,"height":1080,"format":"MJPG","rate":"30/1"},
            {"width":1280,"height":720,"format":"YUY2","rate":"30/1"},
            {"width":1920,"height":1080,"format":"YUY2","rate":"5/1"},
            {"width":4096,"height":2160,"format":"NV12","rate":"30000/1001"},
            {"width":3840,"height":2160,"format":"RGB","rate":"25/1"}]},
        {"id":"b","name":"Small","modes":[
            {"width":640,"height":480,"format":"YUY2"},{"width":1280,"height":720,"format":"MJPG"}]}]})");
    ASSERT_TRUE(service.start());
    const auto helper = createUsbSharedHelperPS();
    std::wstring list;
    ASSERT_TRUE(helper->enumCameras(list));
    // Builds one media entry; the arguments follow the keys' alphabetical order in the output, and
    // last drops the trailing comma.
    const auto media = [](int den, int num, int h, const char *type, int w, bool last) {
        return QStringLiteral("            {\n"
                              "               \"frameRate_den\" : %1,\n"
                              "               \"frameRate_num\" : %2,\n"
                              "               \"height\" : %3,\n"
                              "               \"mediaType\" : \"%4\",\n"
                              "               \"width\" : %5\n"
                              "            }%6\n")
            .arg(den)
            .arg(num)
            .arg(h)
            .arg(QLatin1String(type))
            .arg(w)
            .arg(QLatin1String(last ? "" : ","));
    };
    const QString expected = QStringLiteral("{\n   \"cameras\" : \n   [\n      {\n"
                                            "         \"friendlyName\" : \"Cam\\u00e9ra \\u4e2d/1\",\n"
                                            "         \"hardwareId\" : \"virtual:set:a\",\n"
                                            "         \"medias\" : \n         [\n")
        + media(1, 30, 1080, "MediaType_MJPG", 1920, false) + media(1, 5, 1080, "MediaType_YUY2", 1920, false)
        + media(1001, 30000, 2160, "MediaType_NV12", 4096, false) + media(1, 25, 2160, "MediaType_RGB32", 3840, true)
        + QStringLiteral("         ]\n      },\n      {\n"
                         "         \"friendlyName\" : \"Small\",\n"
                         "         \"hardwareId\" : \"virtual:set:b\",\n"
                         "         \"medias\" : []\n      }\n   ]\n}");
    EXPECT_EQ(QString::fromStdWString(list), expected);

    service.writeCameras("{\"cameras\":[]}");
    list = L"untouched";
    // With an empty set the call fails and leaves the caller's string as it was.
    EXPECT_FALSE(helper->enumCameras(list));
    EXPECT_EQ(list, L"untouched");
}

TEST(UsbSharedService, OpenShareCloseAndFrameSize)
{
    ServiceRunner service;
    service.plug({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("stalled-s") });
    ASSERT_TRUE(service.start());
    const auto helper = createUsbSharedHelperPS();
    std::wstring id, id2;
    ASSERT_TRUE(helper->openCamera(L"", id));
    // An empty id opens the first device of the set.
    EXPECT_EQ(id, kA) << "the first device";
    ASSERT_TRUE(helper->openCamera(L"", id2));
    EXPECT_EQ(id2, kA);
    EXPECT_TRUE(helper->closeCamera(kA));
    EXPECT_TRUE(isOpen(*helper, kA));
    // Two opens took two references, so the camera stays open after the first close and closes
    // after the second.
    EXPECT_TRUE(helper->closeCamera(kA));
    EXPECT_FALSE(isOpen(*helper, kA));
    EXPECT_FALSE(helper->closeCamera(kA)) << "no reference left";

    ASSERT_TRUE(helper->openCamera(kB, id));
    ASSERT_TRUE(helper->openCamera(kA, id));
    ASSERT_TRUE(helper->openCamera(L"", id));
    // With a and b open, an empty id gives a.
    EXPECT_EQ(id, kA) << "the smaller id is shared";

    double value = 0;
    EXPECT_TRUE(helper->setCameraProperty(kA, 3, 1280.9));
    EXPECT_TRUE(helper->setCameraProperty(kA, 4, 720));
    EXPECT_FALSE(helper->setCameraProperty(kA, 3, 640)) << "a third set";
    EXPECT_TRUE(helper->getCameraProperty(kA, 3, &value));
    // 1280.9 comes back as 1280.0, so the stored value is cut to a whole number; the third set
    // call was refused and changed nothing.
    EXPECT_EQ(value, 1280.0);
    EXPECT_TRUE(helper->getCameraProperty(kA, 4, &value));
    EXPECT_EQ(value, 720.0);
    value = 33.25;
    EXPECT_TRUE(helper->getCameraProperty(kA, 5, &value));
    EXPECT_EQ(value, 33.25) << "property 5 echoes the caller's value";
    value = 1;
    EXPECT_FALSE(helper->getCameraProperty(kA, 6, &value));
    // A refused get leaves the caller's value as it was.
    EXPECT_EQ(value, 1.0) << "untouched on false";
    EXPECT_TRUE(helper->readCamera(kA));
    int64_t handle = -1;
    EXPECT_TRUE(helper->readHandle(kA, &handle));
    // Right after open the handle read is 0 although readHandle succeeds.
    EXPECT_EQ(handle, 0);

    handle = -1;
    ASSERT_TRUE(helper->openCameraGetHandle(L"virtual:set:stalled-s", id, &handle));
    EXPECT_EQ(id, L"virtual:set:stalled-s");
    // The stalled camera opens, but no frame arrives in the wait, so the handle is 0 and the
    // failure is logged.
    EXPECT_EQ(handle, 0) << "no frame came within the wait";
    EXPECT_TRUE(service.logText().contains(QStringLiteral("readHandle failure")));

    // Four references are held: a twice (one through an empty id), b once and the stalled camera
    // once.
    for (const std::wstring &open : { kA, kA, kB, std::wstring(L"virtual:set:stalled-s") })
        EXPECT_TRUE(helper->closeCamera(open));
    for (const std::wstring &open : { kA, kB, std::wstring(L"virtual:set:stalled-s") })
        EXPECT_FALSE(isOpen(*helper, open));
}

TEST(UsbSharedService, OnlyTheOpenersCloseAndANullIdIsEmpty)
{
    ServiceRunner service;
    service.plug({ QStringLiteral("a"), QStringLiteral("b") });
    ASSERT_TRUE(service.start());
    const auto helper = createUsbSharedHelperPS();
    QString line;
    const auto client = service.startClient(QStringLiteral("virtual:set:b"), &line);
    ASSERT_EQ(line, QStringLiteral("opened virtual:set:b"));
    // The client process holds b, and this process has no reference of its own to close.
    EXPECT_FALSE(helper->closeCamera(kB)) << "this process never opened it";
    EXPECT_TRUE(isOpen(*helper, kB));

    // A null hardware id on the wire is an empty one: it shares the open camera.
    RpcWriter args;
    // A null string where the hardware id goes, sent without the proxy.
    args.putNullString();
    std::vector<uint8_t> answer;
    ASSERT_TRUE(LocalRpcClient::call(
        UsbSharedWire::socketPath(), UsbSharedWire::interfaceId(), UsbSharedWire::OpenCamera, args, &answer));
    RpcReader reader(answer.data(), answer.size());
    uint8_t result = 0;
    std::u16string id;
    ASSERT_TRUE(reader.getByte(&result) && reader.getString(&id));
    // Result 1 with b, the camera the client holds open.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(UsbSharedWire::fromWire(id), kB);
    EXPECT_TRUE(helper->closeCamera(kB)) << "now this process holds a reference";
    EXPECT_TRUE(isOpen(*helper, kB)) << "the client's reference stays";

    // Unreadable values get no answer at all.
    RpcWriter broken;
    // A byte where a string is expected cannot be read, and an op number equal to kOpCount is not
    // served; neither call gets an answer.
    broken.putByte(7);
    EXPECT_FALSE(LocalRpcClient::call(
        UsbSharedWire::socketPath(), UsbSharedWire::interfaceId(), UsbSharedWire::CloseCamera, broken, &answer));
    EXPECT_FALSE(LocalRpcClient::call(
        UsbSharedWire::socketPath(), UsbSharedWire::interfaceId(), UsbSharedWire::kOpCount, RpcWriter(), &answer));
    client->kill();
    client->waitForFinished(10000);
}

TEST(UsbSharedService, OneInstancePerUserAndADeadOneIsReplaced)
{
    ServiceRunner service;
    service.plug({ QStringLiteral("a") });
    ASSERT_TRUE(service.start());
    const auto second = service.startAnother();
    ASSERT_TRUE(second->waitForFinished(20000));
    // A second instance on the same runtime folder exits normally with code 12 while the first
    // keeps serving.
    EXPECT_EQ(second->exitCode(), 12);
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    const auto helper = createUsbSharedHelperPS();
    std::wstring list;
    EXPECT_TRUE(helper->enumCameras(list)) << "the first serves on";

    service.process().kill();
    service.process().waitForFinished(10000);
    EXPECT_FALSE(helper->enumCameras(list));
    // The killed instance left its lock and socket behind; a new start must take the lock and
    // replace the socket.
    ASSERT_TRUE(service.start()) << "the lock of a dead instance is free and its socket is replaced";
    EXPECT_TRUE(helper->enumCameras(list));
}

TEST(UsbSharedService, StartFailuresEndWithTheirCodes)
{
    ServiceRunner service;
    const struct
    {
        QString runtimeDir;
        int exitCode;
    } cases[] = {
        // No folder for the instance lock.
        { service.runtimeDir() + QStringLiteral("/missing"), 11 },
        // The lock works, but the socket's path is too long to listen on.
        { service.runtimeDir() + QLatin1Char('/') + QString(100, QLatin1Char('x')), 13 },
    };
    // Only the second folder is created, so the first case lacks its lock folder while the second
    // has one.
    QDir().mkpath(cases[1].runtimeDir);
    for (const auto &c : cases) {
        // Tick 20 as in the idle test; only the runtime folder differs per case.
        QProcessEnvironment env = service.environment(20);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), c.runtimeDir);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(ServiceRunner::programPath(), QStringList());
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // On failure the folder path's length is printed, since the second case depends on it.
        EXPECT_EQ(process.exitCode(), c.exitCode) << c.runtimeDir.size();
    }
}

TEST(UsbSharedService, UnusedItEndsAfterThirtyOneTicks)
{
    ServiceRunner service;
    // With 20 ms ticks the idle instance ends after 31 ticks, about 620 ms.
    ASSERT_TRUE(service.start(20));
    EXPECT_EQ(service.waitForExit(60000), 0);
    const QString log = service.logText();
    EXPECT_EQ(countOf(log, QStringLiteral("TUsbSharedHelper::getCameraCount() == 0")), 31);
    EXPECT_EQ(countOf(log, QStringLiteral("call PostQuitMessage")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("runMain return")));
    // The socket file is removed on a normal end, and a new proxy then fails.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(UsbSharedWire::socketPath())));
    std::wstring list;
    EXPECT_FALSE(createUsbSharedHelperPS()->enumCameras(list));
}

TEST(UsbSharedService, CamerasOfEndedClientsAreReleased)
{
    ServiceRunner service;
    service.plug({ QStringLiteral("a"), QStringLiteral("b") });
    ASSERT_TRUE(service.start());
    const auto helper = createUsbSharedHelperPS();
    QString line;
    const auto opener = service.startClient(QStringLiteral("virtual:set:a"), &line);
    ASSERT_EQ(line, QStringLiteral("opened virtual:set:a"));
    // This client opens b and closes it again, so only a stays open.
    const auto closer = service.startClient(QStringLiteral("virtual:set:b"), &line, true);
    ASSERT_EQ(line, QStringLiteral("opened virtual:set:b"));
    EXPECT_TRUE(isOpen(*helper, kA));
    EXPECT_FALSE(isOpen(*helper, kB));

    opener->kill();
    opener->waitForFinished(10000);
    // The killed client's reference to a is dropped by the periodic client check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isOpen(*helper, kA); }, 10000)) << "released at the next tick";

    // A client that closed its camera stays in the table until it ends; the release then finds nothing.
    EXPECT_TRUE(service.logText().contains(QStringLiteral("virtual:set:b")));
    closer->kill();
    closer->waitForFinished(10000);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return service.logText().contains(QStringLiteral("call releaseUSBCameravirtual:set:b")); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return service.logText().contains(QStringLiteral("TUsbSharedHelper::releaseUSBCamera at line 2")); },
        10000));
}

TEST(UsbSharedService, UnpluggingOneOfTwoOpenCamerasClosesOnlyIt)
{
    ServiceRunner service;
    service.plug({ QStringLiteral("a"), QStringLiteral("b") });
    ASSERT_TRUE(service.start());
    const auto helper = createUsbSharedHelperPS();
    std::wstring id;
    ASSERT_TRUE(helper->openCamera(kA, id));
    ASSERT_TRUE(helper->openCamera(kB, id));
    // Rewriting the set without b closes b while a stays open with its reference.
    service.plug({ QStringLiteral("a") });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isOpen(*helper, kB); }, 10000));
    EXPECT_TRUE(isOpen(*helper, kA));
    EXPECT_FALSE(helper->closeCamera(kB)) << "its reference went with the device";

    service.plug({ QStringLiteral("a"), QStringLiteral("b") });
    // Once b is back in the set file, opening it works again.
    EXPECT_TRUE(helper->openCamera(kB, id)) << "plugged again, it opens again";
    EXPECT_TRUE(helper->closeCamera(kB));
    EXPECT_TRUE(helper->closeCamera(kA));
}

TEST(UsbSharedService, WithoutTheServiceEveryCallIsFalseAtOnce)
{
    ServiceRunner service;
    service.plug({ QStringLiteral("a") });
    const auto helper = createUsbSharedHelperPS();
    std::wstring text = L"untouched";
    int64_t handle = 5;
    double value = 2.5;
    EXPECT_FALSE(helper->enumCameras(text));
    EXPECT_FALSE(helper->openCamera(L"", text));
    EXPECT_FALSE(helper->openCameraGetHandle(L"", text, &handle));
    EXPECT_FALSE(helper->isCameraOpened(kA));
    EXPECT_FALSE(helper->readCamera(kA));
    EXPECT_FALSE(helper->closeCamera(kA));
    EXPECT_FALSE(helper->getCameraProperty(kA, 5, &value));
    EXPECT_FALSE(helper->setCameraProperty(kA, 5, value));
    EXPECT_FALSE(helper->readHandle(kA, &handle));
    // Failed calls leave the caller's text, handle and value as they were.
    EXPECT_EQ(text, L"untouched");
    EXPECT_EQ(handle, 5);
    EXPECT_EQ(value, 2.5);

    ASSERT_TRUE(service.start());
    // The proxy made before the service ran connects once the service serves.
    EXPECT_TRUE(helper->enumCameras(text)) << "the same proxy works once the service runs";
    EXPECT_TRUE(helper->openCamera(L"", text));
    EXPECT_TRUE(helper->closeCamera(text));

    // Changing user needs root, so the rest runs only as root.
    if (geteuid() != 0)
        return;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        std::wstring list;
        _exit(createUsbSharedHelperPS()->enumCameras(list) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a caller of another user is refused";
}

TEST(UsbSharedService, ManyClientsWhileCamerasComeAndGo)
{
    ServiceRunner service;
    service.plug({ QStringLiteral("a"), QStringLiteral("b") });
    ASSERT_TRUE(service.start());
    std::atomic<bool> stop { false };
    std::atomic<int> opens { 0 };
    std::vector<std::thread> clients;
    for (int t = 0; t < 50; ++t) {
        // Fifty threads, each with its own proxy and a generator seeded by its index, open a, b or
        // the empty id at random and close at once.
        clients.emplace_back([&, t] {
            const auto helper = createUsbSharedHelperPS();
            std::mt19937 random(t);
            const std::wstring ids[] = { kA, kB, L"" };
            while (!stop) {
                std::wstring id;
                if (helper->openCamera(ids[random() % 3], id)) {
                    ++opens;
                    helper->isCameraOpened(id);
                    helper->closeCamera(id);
                }
            }
        });
    }
    // Ten rounds at least, and on until the clients got their opens (a busy machine serves them
    // slowly); the limit only ends a hang.
    QElapsedTimer running;
    running.start();
    // At least ten rounds of unplugging and replugging b every 100 ms, about 2 s; then on until
    // more than 50 opens succeeded or 60 s passed.
    for (int i = 0; i < 10 || (opens <= 50 && running.elapsed() < 60000); ++i) {
        service.plug({ QStringLiteral("a") });
        QTest::qWait(100);
        service.plug({ QStringLiteral("a"), QStringLiteral("b") });
        QTest::qWait(100);
    }
    stop = true;
    for (std::thread &t : clients)
        t.join();
    EXPECT_GT(opens, 50);
    const auto helper = createUsbSharedHelperPS();
    // Each successful open was closed, so after the threads end no camera stays open, even with b
    // unplugged during the opens.
    EXPECT_FALSE(isOpen(*helper, kA));
    EXPECT_FALSE(isOpen(*helper, kB));
    std::wstring list;
    EXPECT_TRUE(helper->enumCameras(list)) << "still serving";
}

TEST(UsbSharedService, ACopyOfTheProgramLogsWithItsOwnConfiguration)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("TavoUSBShared"));
    // A copy in another folder, beside its own log configuration.
    ASSERT_TRUE(QFile::copy(ServiceRunner::programPath(), copy));
    QFile config(folder.filePath(QStringLiteral("log4j.properties")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // ${log_root_dir} comes from the variable environment() sets, so the copy's log lands in the
    // runner's log folder as copy.log.
    config.write("log4j.rootLogger=INFO, f\n"
                 "log4j.appender.f=org.apache.log4j.FileAppender\n"
                 "log4j.appender.f.File=${log_root_dir}/copy.log\n"
                 "log4j.appender.f.layout=org.apache.log4j.PatternLayout\n"
                 "log4j.appender.f.layout.ConversionPattern=%m%n\n");
    config.close();

    ServiceRunner service;
    QProcess process;
    process.setProcessEnvironment(service.environment(10));
    process.start(copy, QStringList());
    // Tick 10 and no cameras, so the copy ends by itself soon after starting.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    QFile log(service.logDir() + QStringLiteral("/copy.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The pattern %m%n writes bare messages, so the first line is the startup message.
    EXPECT_TRUE(log.readAll().startsWith("TavoUSBShared.exe  startup.\n"));
}

// Frames go only to a process that holds the camera: a reader the client check cannot see
// could lose the camera (or the whole service) under it. Frames delivered normally log nothing.
TEST(UsbSharedService, OnlyHoldersReadFramesAndReadsLogNothing)
{
    ServiceRunner service;
    service.plug({ QStringLiteral("a") });
    ASSERT_TRUE(service.start());
    const auto helper = createUsbSharedHelperPS();
    QString line;
    const auto client = service.startClient(QStringLiteral("virtual:set:a"), &line);
    ASSERT_EQ(line, QStringLiteral("opened virtual:set:a"));
    int64_t handle = 0;
    // The camera is open, but only the client process holds it, so this process may not read
    // frames.
    EXPECT_FALSE(helper->readHandle(kA, &handle)) << "open in another process only";
    EXPECT_FALSE(helper->readCamera(kA));
    EXPECT_TRUE(isOpen(*helper, kA));

    std::wstring id;
    ASSERT_TRUE(helper->openCamera(kA, id));
    // After its own open, this process waits up to 20 s for a positive handle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return helper->readHandle(kA, &handle) && handle > 0; }, 20000));
    // The client check's own lines come with every tick, whatever the frames do.
    const auto frameLines = [&service] {
        // Lines of the client check, lines ending with the camera id and refusal lines are
        // dropped; the rest must not grow with frames.
        QStringList lines = service.logText().split('\n', Qt::SkipEmptyParts);
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                        [](const QString &line) {
                            return line.contains(QLatin1String("onCheckProcess"))
                                || line.endsWith(QLatin1String(" - virtual:set:a"))
                                || line.contains(QLatin1String("read refused"));
                        }),
            lines.end());
        return lines;
    };
    const int linesBefore = frameLines().size();
    for (int i = 0; i < 30; ++i) {
        // Thirty reads 20 ms apart, each of which must succeed.
        EXPECT_TRUE(helper->readHandle(kA, &handle));
        EXPECT_TRUE(helper->readCamera(kA));
        QTest::qWait(20);
    }
    const QStringList lines = frameLines();
    EXPECT_EQ(lines.size(), linesBefore) << "nothing per frame: " << lines.mid(linesBefore).join('\n').toStdString();

    EXPECT_TRUE(helper->closeCamera(kA));
    // After this process closes its reference, reads are refused again while the client still
    // holds the camera, and the refusal is logged.
    EXPECT_FALSE(helper->readHandle(kA, &handle)) << "closed by this process";
    EXPECT_TRUE(service.logText().contains(QStringLiteral("read refused")));
    client->kill();
    client->waitForFinished(10000);
}
