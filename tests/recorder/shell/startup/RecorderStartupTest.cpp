/*
 * Covers the start-up steps of KsRecorderStartup and the run-screen decision of KsRunScreen. Most
 * of the steps are static helpers that take a screen width, an ini file or a data folder. Each one
 * can therefore be checked in isolation, without touching the application. configure then combines
 * them on qApp, finding its data folder under the root given by TAVO_PROGRAMDATA. Tests that
 * change process-wide state restore it before returning: the application name, the message handler
 * and the log folder.
 */
#include "KsFileLog.h"
#include "KsRecorderStartup.h"
#include "KsRunScreen.h"

#include "ScopedEnv.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

namespace {

// The parent folders are created first, because the tests name files in folders that do not exist
// yet. Truncate makes a rewrite replace the old content. A failed ASSERT here returns only from
// this helper, not from the calling test.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

TEST(RecorderStartup, ScaleFactorFollowsThePrimaryScreenWidth)
{
    const struct
    {
        int width;
        double scale;
    } cases[]
        = { { 800, 0.8 }, { 1024, 0.8 }, { 1025, 1.0 }, { 1920, 1.0 }, { 3839, 1.0 }, { 3840, 2.0 }, { 7680, 2.0 } };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(KsRecorderStartup::scaleFactorForWidth(c.width), c.scale) << c.width;
}

TEST(RecorderStartup, GuideKeysAreVisibleUnlessTheyHoldSomethingElseThanTrue)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("cfg/settings.ini");
    // The cases fix the rule. A key that is missing, outside [Setting], or set to an empty value
    // leaves its guide visible. The exact lowercase "true" also leaves it visible. Any other text
    // hides it, including TRUE and 0.
    const struct
    {
        const char *name;
        QByteArray content; // nothing written when empty
        bool rect, edit;
    } cases[] = {
        { "no file", "", true, true },
        { "false and true", "[Setting]\nRectGuideVisible=false\nEditGuideVisible=true\n", false, true },
        { "capital TRUE", "[Setting]\nRectGuideVisible=TRUE\nEditGuideVisible=True\n", false, false },
        { "empty values", "[Setting]\nRectGuideVisible=\nEditGuideVisible=0\n", true, false },
        { "other group", "[General]\nRectGuideVisible=false\n", true, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed before each case so an earlier case's content cannot leak into one
        // that writes nothing.
        QFile::remove(ini);
        if (!c.content.isEmpty())
            writeFile(ini, c.content);
        QObject app;
        // The property is set to true beforehand, so the final check proves
        // publishSettingsProperties resets the login flag to false.
        app.setProperty("ID_USER_LOGIN", true);
        KsRecorderStartup::publishSettingsProperties(&app, ini);
        EXPECT_EQ(app.property("ID_RECT_GUIDE_VISIBLE"), QVariant(c.rect));
        EXPECT_EQ(app.property("ID_EDIT_GUIDE_VISIBLE"), QVariant(c.edit));
        EXPECT_EQ(app.property("ID_USER_LOGIN"), QVariant(false));
    }
}

TEST(RecorderStartup, TheInstallationIdIsCreatedOnceAndKept)
{
    QTemporaryDir dataPath;
    const QString first = KsRecorderStartup::readOrCreateUuid(dataPath.path());
    // The installation id is 32 lowercase hex digits with no dashes. A second call must return the
    // same value, read back from Data/config.ini under Config/UUID.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(KsRecorderStartup::readOrCreateUuid(dataPath.path()), first);
    QSettings stored(dataPath.path() + "/Data/config.ini", QSettings::IniFormat);
    EXPECT_EQ(stored.value("Config/UUID").toString(), first);

    // A value already there is kept whatever its text, even an empty one.
    for (const QByteArray &value : { QByteArray("not-a-uuid"), QByteArray("") }) {
        QTemporaryDir other;
        writeFile(other.path() + "/Data/config.ini", "[Config]\nUUID=" + value + "\n");
        // Any existing value is returned as is, even one that is not a valid id, and no new one is
        // generated.
        EXPECT_EQ(KsRecorderStartup::readOrCreateUuid(other.path()), QString::fromLatin1(value));
    }
}

TEST(RecorderStartup, VersionIniSwitchesTheFileLogOn)
{
    QTemporaryDir dir;
    // The space in the folder name checks that the Path value is used whole.
    const QString logs = dir.filePath("logs here");
    writeFile(dir.filePath("off/version.ini"), "[Log]\nNeedLog=0\nPath=" + logs.toUtf8() + "\n");
    writeFile(dir.filePath("on/version.ini"), "[Log]\nNeedLog=1\nPath=" + logs.toUtf8() + "\n");
    writeFile(dir.filePath("nopath/version.ini"), "[Log]\nNeedLog=0\n");

    // The return value reports whether the file log was switched on. A missing file, or a file
    // without a Path value, leaves the default folder in place. The "off" file returns false and
    // still moves the folder to its Path value.
    EXPECT_FALSE(KsRecorderStartup::applyLogSettings(dir.filePath("missing/version.ini")));
    EXPECT_EQ(KsFileLog::logFolder(), KsFileLog::defaultLogFolder());
    EXPECT_FALSE(KsRecorderStartup::applyLogSettings(dir.filePath("nopath/version.ini")));
    EXPECT_EQ(KsFileLog::logFolder(), KsFileLog::defaultLogFolder());
    EXPECT_FALSE(KsRecorderStartup::applyLogSettings(dir.filePath("off/version.ini")));
    EXPECT_EQ(KsFileLog::logFolder(), logs);

    ASSERT_TRUE(KsRecorderStartup::applyLogSettings(dir.filePath("on/version.ini")));
    // One line is logged through the installed handler. The handler is then removed and the
    // default folder restored, so later tests log neither through the handler nor into this
    // folder.
    qDebug() << "KsRecorderStartupTest::log line";
    qInstallMessageHandler(nullptr);
    KsFileLog::setLogFolder(KsFileLog::defaultLogFolder());
    const QStringList files = QDir(logs).entryList({ "log_*.log" }, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile file(QDir(logs).filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The logged message appears quoted and followed by " (".
    EXPECT_TRUE(file.readAll().contains("\"KsRecorderStartupTest::log line\" ("));
}

TEST(RecorderStartup, TheTranslationNamesTheApplication)
{
    const QString before = QCoreApplication::applicationName();
    KsRecorderStartup startup;
    // Installing the translation also sets the application name from the translated ID_TAVO_ZEB
    // text. The name is restored afterwards so later tests see the original.
    EXPECT_TRUE(startup.installTranslation(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::applicationName(), QString("Startup Test Recorder"));
    EXPECT_EQ(QObject::tr("ID_TAVO_ZEB"), QString("Startup Test Recorder"));
    QCoreApplication::setApplicationName(before);
}

TEST(RecorderStartup, ConfigurePublishesEveryStartUpProperty)
{
    QTemporaryDir root;
    // ScopedEnv points TAVO_PROGRAMDATA at the temporary root. configure then finds its data
    // folder two levels below that root.
    ScopedEnv programData("TAVO_PROGRAMDATA", root.path().toUtf8());
    const QString dataPath = root.path() + "/Pendra/TavoZeb";
    writeFile(dataPath + "/cfg/settings.ini", "[Setting]\nRectGuideVisible=false\n");
    writeFile(dataPath + "/Data/config.ini", "[Config]\nUUID=0123456789abcdef0123456789abcdef\n");

    KsRecorderStartup startup;
    startup.configure(*qApp);

    EXPECT_EQ(qApp->property("ID_RECT_GUIDE_VISIBLE"), QVariant(false));
    // The edit guide key is absent from the settings file, so it defaults to visible.
    EXPECT_EQ(qApp->property("ID_EDIT_GUIDE_VISIBLE"), QVariant(true));
    EXPECT_EQ(qApp->property("ID_USER_LOGIN"), QVariant(false));
    // No board library beside the test and no touch screen on the test display.
    EXPECT_EQ(qApp->property("ID_IS_RUNSCREEN"), QVariant(false));
    EXPECT_EQ(qApp->property("data_path"), QVariant(dataPath));
    EXPECT_EQ(qApp->property("app_uuid"), QVariant("0123456789abcdef0123456789abcdef"));
    // The offscreen test screen is 800 pixels wide.
    EXPECT_EQ(qApp->property("scalefactor"), QVariant(0.8));
    // configure also sets the application-wide font family.
    EXPECT_EQ(QApplication::font().family(), QString("Microsoft YaHei"));
    EXPECT_EQ(QCoreApplication::applicationName(), QString("Startup Test Recorder"));
}

// The board library decides alone when present. Otherwise the run screen needs a non-zero
// digitizer and 6 to 254 touches. So 5 and 255 touches fail, and 10 touches without a digitizer
// fail too.
TEST(RunScreen, TheBoardLibraryWinsElseTouchScreensWithSixTo254Touches)
{
    const struct
    {
        const char *name;
        bool board;
        int digitizer;
        int touches;
        bool runScreen;
    } cases[] = {
        { "board library", true, 0, 0, true },
        { "no touch screen", false, 0, 10, false },
        { "five touches", false, TouchMetrics::IntegratedTouch, 5, false },
        { "six touches", false, TouchMetrics::IntegratedTouch, 6, true },
        { "ten touches, external", false, TouchMetrics::ExternalTouch, 10, true },
        { "254 touches", false, TouchMetrics::IntegratedTouch, 254, true },
        { "255 touches", false, TouchMetrics::IntegratedTouch, 255, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TouchMetrics touch;
        touch.digitizer = c.digitizer;
        touch.maxTouches = c.touches;
        EXPECT_EQ(KsRunScreen::decide(c.board, touch), c.runScreen);
    }
}

} // namespace
