// Token text, mobile numbers, removable drives, the shell opener and the network check.
#include "KsCheckNetworkStateWorkThread.h"
#include "KsLoginUtils.h"
#include "ScopedEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// "abc" in Base64 is "YWJj", and swapping the case of each letter gives "ywjJ".
TEST(LoginUtils, Base64SwapCase)
{
    QString text = "abc";
    base64SwapCase(text);
    EXPECT_EQ(text, "ywjJ");
    // Only letters change case. Digits and the Base64 symbols +, / and = stay as they are.
    EXPECT_EQ(swapLetterCase("aB3+/=z"), "Ab3+/=Z");
}

// The three inputs cover an ordinary token, an empty token, and a token containing Base64 symbols
// under a second key.
TEST(LoginUtils, UpanTokenMatchesAnIndependentComputation)
{
    // Expected values computed outside this code base (Base64, case swap, word halves around the token).
    EXPECT_EQ(makeUpanToken("tok123", "TavoZebUpanKy"), "DMDMmKiXueX5terNovjTDgLADLD5DZvSrxe9pq==");
    EXPECT_EQ(makeUpanToken("", "TavoZebUpanKy"), "DMDMmKiXueX5thzxExC1BevXpt0=");
    EXPECT_EQ(makeUpanToken("Ab9+/x", "QwertyUiopAsd"), "DxHetenoCJv2D3f3AtvRwtK0tfzdzwzAEMe9pq==");
}

// Only eleven-digit numbers whose prefix is in the pattern pass. Here 13, 141, 153, 166, 177 and
// 199 pass, while 149, 154 and 197 fail, as do ten or twelve digits, a letter, or a leading 2.
TEST(LoginUtils, MobileNumbers)
{
    struct Case
    {
        const char *text;
        bool valid;
    };
    const Case cases[] = {
        { "13800000000", true },
        { "14112345678", true },
        { "15312345678", true },
        { "16612345678", true },
        { "17712345678", true },
        { "19912345678", true },
        { "1380000000", false }, // ten digits
        { "138000000000", false }, // twelve
        { "14912345678", false }, // 149 is not a prefix
        { "15412345678", false },
        { "19712345678", false },
        // The pattern's classes hold bars: a bar passes where a class stands, nowhere else.
        { "14|12345678", true },
        { "15|12345678", true },
        { "17|12345678", true },
        { "19|12345678", true },
        { "13|12345678", false },
        { "1381234567|", false },
        { "1380000000a", false },
        { "23800000000", false },
    };
    // The streamed text names the failing row, since all rows share one assertion.
    for (const Case &c : cases)
        EXPECT_EQ(isValidMobileNumber(c.text), c.valid) << c.text;
}

TEST(LoginUtils, JsonObjectToTextIsIndentedJson)
{
    const QString text = jsonObjectToText(QJsonObject { { "a", "b c" } });
    // The expected layout is four-space indentation and a final newline.
    EXPECT_EQ(text, "{\n    \"a\": \"b c\"\n}\n");
}

// openWithShell must return 0 and start nothing for a missing file or a missing opener. For a
// readable file it returns 33 and passes the path and the extra argument to the opener.
TEST(LoginUtils, OpenWithShellStartsTheOpenerOnlyForReadableFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath("opened");
    const QString opener = dir.filePath("opener.sh");
    {
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its two arguments, joined by "|", to the marker file. Reading the
        // marker back shows exactly what the opener received.
        script.write(QString("#!/bin/sh\nprintf '%s|%s' \"$1\" \"$2\" > '%1'\n").arg(marker).toUtf8());
        // The owner execute bit lets the script be started directly, through its shebang line.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString document = dir.filePath("agreement.txt");
    {
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("terms");
    }
    ScopedEnv env("TAVO_OPENER", opener.toUtf8());
    EXPECT_EQ(openWithShell(dir.filePath("missing.txt"), QString()), 0);
    EXPECT_EQ(openWithShell(document, "--page 2"), 33);
    // The shell creates the marker before printf writes into it. The short extra wait lets the
    // write finish before the file is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
    QTest::qWait(100);
    QFile result(marker);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), document + "|--page 2");
    ScopedEnv broken("TAVO_OPENER", dir.filePath("no-such-opener").toUtf8());
    EXPECT_EQ(openWithShell(document, QString()), 0);
}

// A fake sysfs tree and mount table: a USB stick with a FAT volume, a USB disk with an ext4
// volume and an unmounted one, a USB reader without a medium, and a card reader on PCI.
class DrivesTest : public ::testing::Test
{
protected:
    // SetUp builds a fake sys tree, the dev/disk links and a mountinfo table under m_root, and the
    // mount-point directories under m_mounts. Tests point the code at these through environment
    // variables.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(m_mounts.isValid());
        // %1 fills the port, host and target numbers, so each USB disk gets its own device path.
        const QString usb = "devices/pci0000:00/0000:00:14.0/usb1/1-%1/1-%1:1.0/host%1/target%1:0:0/%1:0:0:0/block/";
        addDisk("sdb", usb.arg(1), "8:16", { { "sdb1", "8:17" } });
        addDisk("sdc", usb.arg(2), "8:32", { { "sdc1", "8:33" }, { "sdc2", "8:34" } });
        addDisk("sdd", usb.arg(3), "8:48", {});
        addDisk("mmcblk0", "devices/pci0000:00/0000:00:1c.0/mmc_host/mmc0/mmc0:0001/block/", "179:0",
            { { "mmcblk0p1", "179:1" } });
        // sda hangs on USB but is marked removable "0". Its mounted volume at "fixed" is therefore
        // expected to be left out.
        addDisk("sda", usb.arg(4), "8:0", { { "sda1", "8:1" } }, "0");
        // udev escapes a space in a label as \x20. The test expects it back as a space in
        // showName.
        link("dev/disk/by-label/TEACHER\\x20KEY", "../../sdb1");
        link("dev/disk/by-uuid/1A2B-3C4D", "../../sdb1");
        link("dev/disk/by-label/Lessons", "../../sdc1");
        link("dev/disk/by-uuid/0badf00d-1111-2222-3333-444455556666", "../../sdc1");
        link("dev/disk/by-label/Card", "../../mmcblk0p1");
        QDir(m_mounts.path()).mkpath("stick key");
        QDir(m_mounts.path()).mkpath("lessons");
        QDir(m_mounts.path()).mkpath("card");
        QDir(m_mounts.path()).mkpath("fixed");
        QFile table(m_root.filePath("mountinfo"));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        const QString base = m_mounts.path();
        // mountinfo escapes a space in a mount point as \040. The expected drive name is "stick
        // key" with a real space.
        table.write(QString("22 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                            "40 22 8:17 / %1/stick\\040key rw,nosuid - vfat /dev/sdb1 rw\n"
                            "41 22 8:33 / %1/lessons rw - ext4 /dev/sdc1 rw\n"
                            "42 22 179:1 / %1/card rw - vfat /dev/mmcblk0p1 rw\n"
                            "43 22 8:1 / %1/fixed rw - ext4 /dev/sda1 rw\n")
                        .arg(base)
                        .toUtf8());
    }

    // Each disk directory gets removable and dev files, plus a partition marker and a dev number
    // per partition. A link under sys/block then points to the directory, as in the kernel's
    // layout.
    void addDisk(const QString &name, const QString &parent, const QString &dev,
        const QList<QPair<QString, QString>> &parts, const QString &removable = "1")
    {
        const QString dir = parent + name;
        write(dir + "/removable", removable + "\n");
        write(dir + "/dev", dev + "\n");
        for (const auto &part : parts) {
            write(dir + "/" + part.first + "/partition", "1\n");
            write(dir + "/" + part.first + "/dev", part.second + "\n");
        }
        // The link lives in sys/block, so the target climbs one level to reach sys/devices.
        link("sys/block/" + name, "../" + dir);
    }

    void write(const QString &relative, const QString &text)
    {
        const QString path = m_root.filePath("sys/" + relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // The path is relative to m_root. The target is relative to the link's own directory, which is
    // why the dev/disk links use "../../".
    void link(const QString &relative, const QString &target)
    {
        const QString path = m_root.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
    }

    QTemporaryDir m_root;
    QTemporaryDir m_mounts;
};

TEST_F(DrivesTest, ListsUsbVolumesWithLabelsAndMaskedSerials)
{
    QTemporaryDir scope;
    // setPath sends system-scope native settings to a temporary directory, so the serial mask is
    // read from there.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, scope.path());
    QSettings(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "LoginKeys")
        .setValue("serialMask", 0xFFFF0000u);
    ScopedEnv sysfs("TAVO_SYSFS_ROOT", m_root.filePath("sys").toUtf8());
    ScopedEnv mounts("TAVO_MOUNTINFO", m_root.filePath("mountinfo").toUtf8());

    // Three drives are expected: sdb, sdc and the empty sdd. The mmc card sits on PCI and sda is
    // not removable, and the unmounted sdc2 adds no entry.
    const QJsonArray drives = getRemovableDrives();
    ASSERT_EQ(drives.size(), 3);
    const QString base = m_mounts.path();
    const QJsonObject stick = drives[0].toObject();
    EXPECT_EQ(stick.value("name").toString(), base + "/stick key/");
    EXPECT_EQ(stick.value("showName").toString(), "TEACHER KEY");
    // The serial is taken from the first eight hex digits of the uuid name and XORed with the
    // mask. For example, 0x1A2B3C4D ^ 0xFFFF0000 gives 0xE5D43C4D.
    EXPECT_EQ(stick.value("serialNumber").toString(), QString::number(0x1A2B3C4Du ^ 0xFFFF0000u));
    EXPECT_TRUE(stick.value("is_ready").toBool());
    EXPECT_TRUE(stick.value("is_check").toBool());
    const QJsonObject disk = drives[1].toObject();
    EXPECT_EQ(disk.value("name").toString(), base + "/lessons/");
    EXPECT_EQ(disk.value("showName").toString(), "Lessons");
    EXPECT_EQ(disk.value("serialNumber").toString(), QString::number(0x0badf00du ^ 0xFFFF0000u));
    // The reader without a medium: listed, not ready, no name.
    const QJsonObject empty = drives[2].toObject();
    EXPECT_FALSE(empty.value("is_ready").toBool());
    EXPECT_EQ(empty.value("showName").toString(), "");

    // The root path is accepted with or without a trailing slash. The card has a label link but is
    // expected to have no name here.
    EXPECT_EQ(volumeNameOfRoot(base + "/lessons"), "Lessons");
    EXPECT_EQ(volumeNameOfRoot(base + "/card/"), "");
    // Both a /dev path and a bare device name are accepted. An unknown device is not a USB one.
    EXPECT_TRUE(isUsbBusDevice("/dev/sdb1"));
    EXPECT_TRUE(isUsbBusDevice("sdc"));
    EXPECT_FALSE(isUsbBusDevice("/dev/mmcblk0p1"));
    EXPECT_FALSE(isUsbBusDevice("/dev/nothing"));
}

namespace {

// Runs one network check and waits for its result and for the thread to go.
struct CheckOutcome
{
    bool reported = false;
    bool network = false;
    QString type;
    bool deleted = false;
};

// The thread deletes itself through deleteLater once it finishes, and the QPointer shows when that
// has happened. The local context object disconnects the result slot when the function returns,
// before outcome goes out of scope.
CheckOutcome runNetworkCheck(const QString &type)
{
    CheckOutcome outcome;
    auto *thread = new KsCheckNetworkStateWorkThread;
    QPointer<KsCheckNetworkStateWorkThread> guard(thread);
    QObject context;
    QObject::connect(
        thread, &KsCheckNetworkStateWorkThread::resultReady, &context, [&](bool network, const QString &t) {
            outcome.reported = true;
            outcome.network = network;
            outcome.type = t;
        });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->type = type;
    thread->start();
    // The wait result is not checked here. The reported and deleted fields record what actually
    // happened, and the test asserts on those.
    QTest::qWaitFor([&] { return outcome.reported && guard.isNull(); }, 10000);
    outcome.deleted = guard.isNull();
    return outcome;
}

// The ini file is written into a temporary directory that a test then sets as the application's
// workDir.
void writeIni(const QString &dir, const QByteArray &content)
{
    QFile file(dir + "/version.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// With cloudHost set, the check reports the network as reachable. With only cloudRest set, there
// is no host to check and the result is false. Either way, the type comes back unchanged and the
// thread is deleted.
TEST(NetworkCheck, ResolvesTheCloudHostAndEndsItsThread)
{
    QTemporaryDir withHost;
    QTemporaryDir withoutHost;
    writeIni(withHost.path(), "[versionInformation]\ncloudHost=http://localhost:9/\n");
    writeIni(withoutHost.path(), "[versionInformation]\ncloudRest=http://localhost:9/\n");

    QCoreApplication::instance()->setProperty("workDir", withHost.path());
    const CheckOutcome reachable = runNetworkCheck("register");
    QCoreApplication::instance()->setProperty("workDir", withoutHost.path());
    const CheckOutcome unknown = runNetworkCheck("login");
    // Clearing workDir keeps later tests from reading a temporary directory that has already been
    // removed.
    QCoreApplication::instance()->setProperty("workDir", QVariant());

    EXPECT_TRUE(reachable.reported);
    EXPECT_TRUE(reachable.network);
    EXPECT_EQ(reachable.type, "register");
    EXPECT_TRUE(reachable.deleted);
    EXPECT_TRUE(unknown.reported);
    EXPECT_FALSE(unknown.network);
    EXPECT_EQ(unknown.type, "login");
    EXPECT_TRUE(unknown.deleted);
}
