/*
 * Checks startUpdater and readInstalledVersion. SetUp points system-scope QSettings at a temporary
 * folder. It also writes a shell script named TavoSoftwareUpdate beside the test program; the
 * script saves its arguments, one per line, to the file named in TAVO_TEST_UPDATER_ARGS.
 * startUpdater launches that script, and receivedArguments waits for its file. The command must
 * arrive as one argument: an indented JSON object in standard Base64.
 */
#include "KsUpdaterLaunch.h"
#include "TavoProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A stand-in updater beside the test program: it stores its arguments, one per line.
class UpdaterLaunch : public ::testing::Test
{
protected:
    static QString appDir() { return QCoreApplication::applicationDirPath(); }

    void SetUp() override
    {
        ASSERT_TRUE(systemScope.isValid());
        // Redirecting SystemScope keeps the installed version written and read in the temporary
        // folder, not in the machine's settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, systemScope.path());
        QFile updater(appDir() + "/TavoSoftwareUpdate");
        ASSERT_TRUE(updater.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script writes to a .part file and renames it, so the arguments file appears only
        // when complete. receivedArguments, which waits for the file to exist, therefore never
        // reads half of it.
        updater.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$TAVO_TEST_UPDATER_ARGS.part\"\n"
                      "mv \"$TAVO_TEST_UPDATER_ARGS.part\" \"$TAVO_TEST_UPDATER_ARGS\"\n");
        updater.close();
        updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        argsFile = output.filePath("args.txt");
        // The variable is set in this process so the launched script inherits it.
        qputenv("TAVO_TEST_UPDATER_ARGS", QFile::encodeName(argsFile));
    }
    void TearDown() override { QFile::remove(appDir() + "/TavoSoftwareUpdate"); }

    void setInstalledVersion(const QString &version)
    {
        QSettings installed(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "TavoZeb");
        // An empty version removes the key, so reading back gives an empty string.
        if (version.isEmpty())
            installed.remove("CurrentVersion");
        else
            installed.setValue("CurrentVersion", version);
        // sync writes the value out before readInstalledVersion reads it through its own
        // QSettings.
        installed.sync();
    }

    // What the stand-in received, one entry per argument.
    QStringList receivedArguments()
    {
        QFile file(argsFile);
        // The wait is up to 20000 ms. On timeout or open failure the list is empty, and the
        // caller's size check reports it.
        if (!QTest::qWaitFor([this] { return QFile::exists(argsFile); }, 20000) || !file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLatin1(file.readAll()).split('\n');
        // split leaves an empty entry after the final newline, which is dropped here.
        lines.removeAll(QString());
        // The file is deleted so the next case waits for its own arguments.
        QFile::remove(argsFile);
        return lines;
    }

    QTemporaryDir systemScope;
    QTemporaryDir output;
    QString argsFile;
};

// Paths are built from the test program's folder, autoupdate is a JSON boolean, and the other
// values are fixed strings.
QJsonObject expectedCommand(bool autoUpdate, const QString &installed)
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QJsonObject property { { "versionInfoFilePath", dir + "/version.ini" }, { "appname", "TavoZeb" },
        { "apppath", dir }, { "regeditversion", installed }, { "autoupdate", autoUpdate }, { "style", "3" },
        { "colorType", "2" }, { "defaultColor", "#333333" }, { "hoverColor", "#333300" }, { "disableColor", "#333333" },
        { "btnDefaultColor", "#53E2FF" }, { "btnHoverColor", "#53E2FF" }, { "btnDisableColor", "#53E2FF" },
        { "backPicPath", dir + "/resource/update_back_pic.png" } };
    return QJsonObject { { "scenario", "ID_SCENARIO_UNKNOW" }, { "from", "ID_PC_DOORLANE" },
        { "eventid", "ID_DOORLANE_UPDATE_CMD" }, { "property", property } };
}

TEST_F(UpdaterLaunch, StandInReceivesTheEncodedCommand)
{
    struct Case
    {
        bool autoUpdate;
        const char *installed;
    };
    for (const Case &c : { Case { true, "3.0.5" }, Case { false, "" }, Case { true, "" } }) {
        setInstalledVersion(c.installed);
        EXPECT_EQ(readInstalledVersion("Pendra", "TavoZeb"), c.installed);
        ASSERT_TRUE(startUpdater(c.autoUpdate));
        const QStringList args = receivedArguments();
        ASSERT_EQ(args.size(), 1) << args.join('|').toStdString();
        // With AbortOnBase64DecodingErrors, invalid input decodes to empty. Re-encoding to the
        // same text below then proves padded Base64 with no line breaks.
        const QByteArray decoded = QByteArray::fromBase64(args[0].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        ASSERT_FALSE(decoded.isEmpty()) << "not standard Base64: " << args[0].toStdString();
        EXPECT_EQ(decoded.toBase64(), args[0].toLatin1()); // padded, no line breaks
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(decoded, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << decoded.toStdString();
        EXPECT_EQ(document.object(), expectedCommand(c.autoUpdate, c.installed)) << decoded.toStdString();
        // Written in the indented form, and the version travels even when empty.
        EXPECT_TRUE(decoded.contains("\n    \"property\""));
        EXPECT_TRUE(document.object().value("property").toObject().contains("regeditversion"));
    }
}

TEST_F(UpdaterLaunch, MissingProgramIsReportedAsFailure)
{
    // With the script gone, startUpdater must report failure.
    QFile::remove(appDir() + "/TavoSoftwareUpdate");
    EXPECT_FALSE(startUpdater(false));
}

} // namespace
