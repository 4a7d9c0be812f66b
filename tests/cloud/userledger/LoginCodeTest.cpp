// The store's scan-login code: the text a phone reads from the written picture, the picture's
// modules and the cleanup of earlier pictures.
#include "KsCommonUtils.h"
#include "KsQREncode.h"
#include "UserledgerFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// The hosts and the code URL are set as application properties in SetUp; the tests expect them in
// the decoded text, the host and URL joined with no separator added.
const QString kOylaHost = QStringLiteral("https://oyla.example.test/");
const QString kCloudHost = QStringLiteral("https://cloud.example.test/");
const QString kCodeUrl = QStringLiteral("api/userstep/logincode?x=1");

// Runs an external tool, writing input to its standard input when given; a timeout or a non-zero
// exit fails the test, but the output is still returned.
QString runTool(const QString &program, const QStringList &args, const QByteArray &input = QByteArray())
{
    QProcess process;
    process.start(program, args);
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    EXPECT_TRUE(process.waitForFinished(10000)) << qPrintable(program);
    EXPECT_EQ(process.exitCode(), 0) << qPrintable(program) << process.readAllStandardError().constData();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The three arguments of one sglSendLoginCode emission.
struct LoginCode
{
    QString code;
    QString actionType;
    QString address;
};

class LoginCodeFixture : public UserledgerFixture
{
protected:
    void SetUp() override
    {
        UserledgerFixture::SetUp();
        // Set after the base SetUp, so the properties already exist when a test calls loadStore.
        QCoreApplication::instance()->setProperty("cloudOylaHost", kOylaHost);
        QCoreApplication::instance()->setProperty("cloudHost", kCloudHost);
        QCoreApplication::instance()->setProperty("logincodeUrl", kCodeUrl);
    }
    void TearDown() override
    {
        for (const char *name : { "cloudOylaHost", "cloudHost", "logincodeUrl" })
            QCoreApplication::instance()->setProperty(name, QVariant());
        UserledgerFixture::TearDown();
    }

    void openWindow(const QString &appName)
    {
        m_store->showLoginWindow(QJsonObject { { QStringLiteral("appname"), appName } }, {}, nullptr);
    }

    // The slot is invoked directly on the same thread, so the signal has already been emitted when
    // invokeMethod returns; exactly one emission is expected.
    LoginCode generate()
    {
        QSignalSpy codes(m_storeObject, SIGNAL(sglSendLoginCode(QString, QString, QString)));
        EXPECT_TRUE(QMetaObject::invokeMethod(m_storeObject, "sltGeneratorLoginCode"));
        EXPECT_EQ(codes.count(), 1);
        // With no emission, an empty LoginCode is returned, so the checks that follow fail without
        // an out-of-range index.
        if (codes.isEmpty())
            return {};
        return { codes[0][0].toString(), codes[0][1].toString(), codes[0][2].toString() };
    }

    QString userInfoDir() const { return QCoreApplication::instance()->property("userInfoDir").toString(); }
    // Matches by file name only, and only regular files.
    QStringList loginCodeFiles() const
    {
        return QDir(userInfoDir()).entryList({ QStringLiteral("loginCode_*") }, QDir::Files);
    }
};

QString pathOf(const QString &address)
{
    EXPECT_TRUE(address.startsWith(QLatin1String("file:///"))) << qPrintable(address);
    return address.mid(int(qstrlen("file:///")));
}

} // namespace

TEST_F(LoginCodeFixture, PictureReadsAsTheSymbolTextInFiveByFiveModules)
{
    loadStore();
    openWindow(QStringLiteral("Ostrelle"));
    const LoginCode made = generate();

    // A UUID-shaped text followed by "-" and the seconds since the epoch; the capture holds those
    // seconds.
    const QRegularExpression codeForm(QStringLiteral(
        "^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}-([0-9]+)$"));
    const QRegularExpressionMatch code = codeForm.match(made.code);
    ASSERT_TRUE(code.hasMatch()) << qPrintable(made.code);
    const QString seconds = code.captured(1);
    // Allows five seconds between the code's timestamp and the test's clock.
    EXPECT_LE(qAbs(seconds.toLongLong() - QDateTime::currentSecsSinceEpoch()), 5);
    EXPECT_EQ(made.actionType, QStringLiteral("4"));
    const QString path = pathOf(made.address);
    // The file is named from the code's seconds, for example "loginCode_1700000000.png" in
    // userInfoDir.
    EXPECT_EQ(path, userInfoDir() + QStringLiteral("/loginCode_") + seconds + QStringLiteral(".png"));

    const QString read = runTool(QStringLiteral("zbarimg"), { QStringLiteral("--raw"), QStringLiteral("-q"), path }).trimmed();
    // The phone reads the oyla host's redirect with the code and the action type; the target part
    // is base64 text.
    const QString prefix = kOylaHost + QStringLiteral("v1/web/redirect?code=") + made.code
        + QStringLiteral("&actionType=4&target=");
    ASSERT_TRUE(read.startsWith(prefix)) << qPrintable(read);
    const QString target = read.mid(prefix.size());
    // The base64 tool decodes the target, which must be the cloud host, the code URL and the
    // application's name.
    EXPECT_EQ(runTool(QStringLiteral("base64"), { QStringLiteral("-d") }, target.toLatin1()),
        kCloudHost + kCodeUrl + QStringLiteral("&appname=") + QCoreApplication::applicationName());

    // The same text made here, one pixel per module: the file holds it in 5 x 5 blocks.
    const QImage modules = KsQREncode::createLoginCode(read, 1);
    const QImage picture(path);
    ASSERT_FALSE(modules.isNull());
    ASSERT_EQ(picture.width(), 5 * modules.width());
    ASSERT_EQ(picture.height(), 5 * modules.height());
    int wrong = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            wrong += picture.pixel(x, y) != modules.pixel(x / 5, y / 5);
    EXPECT_EQ(wrong, 0);
}

TEST_F(LoginCodeFixture, ActionTypeFollowsTheWindowsApplicationName)
{
    loadStore();
    const struct
    {
        const char *appName;
        const char *actionType;
    } cases[] = { { "Gradeon", "4" }, { "Ostrelle", "4" }, { "Pavinder", "4" }, { "TavoZeb", "5" },
        { "ostrelle", "5" }, { "Gradeon ", "5" } };
    for (const auto &c : cases) {
        openWindow(QString::fromUtf8(c.appName));
        EXPECT_EQ(generate().actionType, QString::fromUtf8(c.actionType)) << c.appName;
    }
}

TEST_F(LoginCodeFixture, MissingPropertiesLeaveEmptyPiecesAndTheSymbolIsStillMade)
{
    // Cleared before loadStore, so the text starts at "v1/web/redirect" with no host, and the
    // target encodes only "&appname=" and the name.
    for (const char *name : { "cloudOylaHost", "cloudHost", "logincodeUrl" })
        QCoreApplication::instance()->setProperty(name, QVariant());
    loadStore();
    openWindow(QStringLiteral("TavoZeb"));
    const LoginCode made = generate();
    const QString read
        = runTool(QStringLiteral("zbarimg"), { QStringLiteral("--raw"), QStringLiteral("-q"), pathOf(made.address) })
              .trimmed();
    EXPECT_EQ(read,
        QStringLiteral("v1/web/redirect?code=") + made.code + QStringLiteral("&actionType=5&target=")
            + QString::fromLatin1(
                (QStringLiteral("&appname=") + QCoreApplication::applicationName()).toUtf8().toBase64()));
}

TEST_F(LoginCodeFixture, EachRequestHasANewCodeAndLeavesOnePicture)
{
    loadStore();
    openWindow(QStringLiteral("TavoZeb"));
    // Two requests in one second share the file name but never the code.
    LoginCode first;
    LoginCode second;
    // Up to five tries to make two requests inside one second.
    for (int attempt = 0; attempt < 5; ++attempt) {
        first = generate();
        second = generate();
        if (first.address == second.address)
            break;
    }
    ASSERT_EQ(first.address, second.address) << "no two requests within one second";
    EXPECT_NE(first.code, second.code);
    // section(…, 5) takes the part after the fifth dash, the seconds, since the UUID part holds
    // four dashes; for equal addresses these must match.
    EXPECT_EQ(first.code.section(QLatin1Char('-'), 5), second.code.section(QLatin1Char('-'), 5));
    EXPECT_TRUE(QFileInfo::exists(pathOf(second.address)));

    // After just over a second, the seconds change, so the new picture gets a new name and the
    // earlier one is deleted, leaving exactly one file.
    QTest::qWait(1100);
    const LoginCode later = generate();
    EXPECT_NE(later.address, second.address);
    EXPECT_EQ(loginCodeFiles(), QStringList { QFileInfo(pathOf(later.address)).fileName() });
}

// The cleanup looks at file names only: a folder above "userInfoDir" whose name carries the
// prefix, upper-case suffixes and other pictures all stay.
TEST_F(LoginCodeFixture, CleanupRemovesOnlyEarlierLoginCodePictures)
{
    // A parent folder named with the prefix, plus a directory named like a picture, checks that
    // the cleanup matches only file names inside userInfoDir.
    m_netcoreDir = m_home.filePath(QStringLiteral("loginCode_x/netcore"));
    ASSERT_TRUE(QDir().mkpath(m_netcoreDir + QStringLiteral("/userInfo/loginCode_dir.png")));
    QCoreApplication::instance()->setProperty("netcoreDir", m_netcoreDir);
    loadStore();
    const QString dir = userInfoDir();
    ASSERT_TRUE(dir.contains(QLatin1String("loginCode_")));
    const QStringList stay { "LOGINCODE_1.png", "loginCode_1.PNG", "x.png", "avatar.png", "loginCode_1.png.bak",
        "oldloginCode_1.png" };
    // "loginCode_" followed by any text, even none, and ending in lower-case ".png" is removed; an
    // empty middle part still counts.
    const QStringList go { "loginCode_1.png", "loginCode_.png" };
    for (const QString &name : stay + go) {
        QFile file(dir + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    openWindow(QStringLiteral("TavoZeb"));
    const LoginCode made = generate();

    for (const QString &name : stay)
        EXPECT_TRUE(QFileInfo::exists(dir + QLatin1Char('/') + name)) << qPrintable(name);
    for (const QString &name : go)
        EXPECT_FALSE(QFileInfo::exists(dir + QLatin1Char('/') + name)) << qPrintable(name);
    // The directory with a picture-like name is still a directory afterwards.
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/loginCode_dir.png")).isDir());
    EXPECT_TRUE(QFileInfo::exists(pathOf(made.address)));
}

// A text too long to encode: no picture is written, and the earlier file of the same name is
// deleted, yet the address is still returned.
TEST(LoginCodePicture, TextTooLongWritesNoFileButStillAnswersTheAddress)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    QFile earlier(folder + QStringLiteral("loginCode_7.png"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();

    const QString tooLong(4000, QLatin1Char('a'));
    EXPECT_EQ(KsCommonUtils::makeLoginCodePicture(tooLong, QStringLiteral("loginCode_7.png"), folder),
        QStringLiteral("file:///") + folder + QStringLiteral("loginCode_7.png"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("loginCode_7.png")));
}
