/*
 * Tests for KsModulePhoto, the module that writes photo packets as files. The module is wired to a
 * fake file manager that records each fileSaved call and to a callback that records each error.
 * Its clock is fixed, so file names are known in advance. Packets come from IKsMediaPacket::create
 * and go back through release. The tests check which packet types and folders lead to a file, the
 * error code and text for each refusal, and how names stay unique within one millisecond.
 */
#include "KsModulePhoto.h"
#include "IKsMediaPacket.h"
#include "IKsModuleFileManager.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class RecordingFileManager : public IKsModuleFileManager
{
public:
    std::vector<std::pair<QString, double>> saved;

    void registerCallback(ICallBack *) override { }
    void init() override { }
    void start() override { }
    void stop() override { }
    void destory() override { }
    QObject *getObject() override { return nullptr; }
    void fileSaved(const char *path, double duration) override
    {
        saved.push_back({ QString::fromUtf8(path), duration });
    }
    QList<KsFileData> getFileDataList() override { return {}; }
    bool delFiles(const QMap<QString, QString> *) override { return false; }
    QString renameFile(QString, QString) override { return {}; }
    void getLastSavedFile(QString *, QString *) override { }
};

class RecordingCallback : public IKsModulePhoto::ICallBack
{
public:
    std::vector<std::pair<int, QString>> errors;
    void onStoped() override { }
    void error(int code, const char *text) override { errors.push_back({ code, QString::fromLatin1(text) }); }
};

// Packets come from a pool, so they are handed back with release rather than deleted.
struct PacketDeleter
{
    void operator()(IKsMediaPacket *p) const { p->release(); }
};
using Packet = std::unique_ptr<IKsMediaPacket, PacketDeleter>;

// When bytes is empty, the packet is never allocated or sized. The "photo without data" case
// depends on this.
Packet makePacket(int type, const QByteArray &bytes)
{
    Packet p(IKsMediaPacket::create());
    p->setType(type);
    if (!bytes.isEmpty()) {
        p->allocate(bytes.size());
        memcpy(p->getData(), bytes.constData(), size_t(bytes.size()));
        p->setSize(bytes.size());
    }
    return p;
}

// A buffer that starts with the JPEG start-of-image marker and ends with the end-of-image marker,
// with 300 filler bytes between them.
const QByteArray kJpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(300, 'x') + QByteArray("\xFF\xD9", 2);

class PhotoFixture : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QString folder = root.path() + "/Corvisa/TavoZeb/20200101_101010123";
    RecordingFileManager files;
    RecordingCallback callback;
    KsModulePhoto module;
    // With this clock, a photo is named 20200101_101012456.jpg: the date, then the time down to
    // milliseconds.
    QDateTime now = QDateTime(QDate(2020, 1, 1), QTime(10, 10, 12, 456));

    // The file manager, the callback and the clock are set before config, so the first save
    // already uses all of them.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        module.setFileManager(&files);
        module.registerCallback(&callback);
        module.setClock([this] { return now; });
        module.config(folder, "20200101_101010123");
    }
    // Despite its name, this lists every regular file in the folder, sorted by name, not only JPEG
    // files.
    QStringList jpegFiles(const QString &dir) const { return QDir(dir).entryList({ "*" }, QDir::Files, QDir::Name); }
};

} // namespace

TEST_F(PhotoFixture, SnapshotLandsInTheRecordingFolderAndIsListed)
{
    const Packet p = makePacket(2, kJpeg);
    EXPECT_EQ(module.saveMediaPacket(p.get()), 0);
    ASSERT_EQ(jpegFiles(folder), QStringList({ "20200101_101012456.jpg" }));
    QFile f(folder + "/20200101_101012456.jpg");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kJpeg);
    ASSERT_EQ(files.saved.size(), 1u);
    EXPECT_EQ(files.saved[0].first, folder + "/20200101_101012456.jpg");
    EXPECT_EQ(files.saved[0].second, 0.0);
    EXPECT_TRUE(callback.errors.empty());
    EXPECT_EQ(p->getSize(), kJpeg.size()); // the packet stays as the pool lent it
}

TEST_F(PhotoFixture, RealClockNamesFilesByTheLocalTime)
{
    KsModulePhoto plain;
    plain.config(folder, "x");
    const Packet p = makePacket(2, kJpeg);
    ASSERT_EQ(plain.saveMediaPacket(p.get()), 0);
    const QStringList names = jpegFiles(folder);
    ASSERT_EQ(names.size(), 1);
    // Without an injected clock, the name still has 8 date digits and 9 time digits, the last
    // three being milliseconds.
    EXPECT_TRUE(QRegularExpression("^\\d{8}_\\d{9}\\.jpg$").match(names[0]).hasMatch()) << names[0].toStdString();
}

// Wrong packet types return -1. Missing data, and folders that cannot be made, return 0 but still
// raise exactly one error. No case writes or reports a file.
TEST_F(PhotoFixture, PacketsThatCannotBeSavedTable)
{
    const struct
    {
        const char *name;
        int type;
        QByteArray bytes;
        QString folder;
        int result;
        int errorCode;
        const char *errorText;
    } cases[] = {
        { "audio packet", 0, kJpeg, folder, -1, 0, "PacketTypeError" },
        { "video packet", 1, kJpeg, folder, -1, 0, "PacketTypeError" },
        { "photo without data", 2, QByteArray(), folder, 0, 1, "DataNullError" },
        { "folder below a file", 2, kJpeg, root.path() + "/plainfile/sub", 0, 2, "PathError" },
        { "no folder configured", 2, kJpeg, QString(), 0, 2, "PathError" },
    };
    // A plain file that takes the place of a directory, so the folder below it can never be
    // created.
    QFile plain(root.path() + "/plainfile");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        callback.errors.clear();
        module.config(c.folder, "n");
        const Packet p = makePacket(c.type, c.bytes);
        EXPECT_EQ(module.saveMediaPacket(p.get()), c.result);
        ASSERT_EQ(callback.errors.size(), 1u);
        EXPECT_EQ(callback.errors[0].first, c.errorCode);
        EXPECT_EQ(callback.errors[0].second, c.errorText);
        EXPECT_TRUE(files.saved.empty());
        EXPECT_TRUE(jpegFiles(folder).isEmpty());
    }
    // A null packet returns -1, like a packet of the wrong type.
    EXPECT_EQ(module.saveMediaPacket(nullptr), -1);
}

TEST_F(PhotoFixture, SnapshotsInOneMillisecondKeepBothPictures)
{
    const Packet a = makePacket(2, kJpeg), b = makePacket(2, kJpeg + "second");
    ASSERT_EQ(module.saveMediaPacket(a.get()), 0);
    ASSERT_EQ(module.saveMediaPacket(b.get()), 0);
    // A second photo in the same millisecond gets the suffix _1 instead of overwriting the first.
    EXPECT_EQ(jpegFiles(folder), QStringList({ "20200101_101012456.jpg", "20200101_101012456_1.jpg" }));
    ASSERT_EQ(files.saved.size(), 2u);
    EXPECT_NE(files.saved[0].first, files.saved[1].first);
    QFile second(files.saved[1].first);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), kJpeg + "second");
}

// After destory the photo is still written to disk, but it is no longer reported to the file
// manager.
TEST_F(PhotoFixture, AfterDestoryNothingIsReportedToTheFileManager)
{
    EXPECT_EQ(module.destory(), 0);
    const Packet p = makePacket(2, kJpeg);
    EXPECT_EQ(module.saveMediaPacket(p.get()), 0);
    EXPECT_EQ(jpegFiles(folder).size(), 1);
    EXPECT_TRUE(files.saved.empty());
}

// The factory returns a QObject with no parent, so the caller owns it and must delete it. The
// object answers qobject_cast and the interface id string, and init, start and stop each return 0.
TEST(KsModulePhotoFactory, MakesAModuleAnsweringItsInterface)
{
    IKsModulePhoto *module = createKsModulePhoto();
    auto *object = dynamic_cast<QObject *>(module);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->parent(), nullptr);
    EXPECT_EQ(qobject_cast<IKsModulePhoto *>(object), module);
    EXPECT_NE(object->qt_metacast("com.zum.quilla.IKsModulePhoto/1.0"), nullptr);
    EXPECT_EQ(module->init(), 0);
    EXPECT_EQ(module->start(), 0);
    EXPECT_EQ(module->stop(), 0);
    delete module;
}
