/*
 * Checks how the updater parses its command-line argument, the scale factor taken from the desktop
 * width, and the service version comparison. An argument is either the short form key|value or a
 * base64-encoded JSON command whose property object is kept. Both forms give a command with
 * scenario, from, eventid and property.
 */
#include "UpdaterCommand.h"
#include "ApplicationConfig.h"
#include "KsScenarioManager.h"
#include "UpdateServiceControl.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Builds the JSON form of an argument: the command's indented JSON text, base64-encoded and read
// as Latin-1.
QString encode(const QJsonObject &outer)
{
    return QString::fromLatin1(QJsonDocument(outer).toJson(QJsonDocument::Indented).toBase64());
}

QJsonObject recorderCommand(const QJsonObject &property)
{
    return QJsonObject { { "scenario", "ID_SCENARIO_UNKNOW" }, { "from", "ID_PC_DOORLANE" },
        { "eventid", "ID_DOORLANE_UPDATE_CMD" }, { "property", property } };
}

} // namespace

TEST(UpdaterCommandTest, ShortFormGivesOnePairOnlyForExactlyTwoParts)
{
    struct Case
    {
        QString argument;
        QJsonObject property;
    };
    // Only a split by | into exactly two parts gives a pair, an empty value included. Three parts,
    // no bar or an empty argument give an empty property.
    const Case cases[] = {
        { "a|b", QJsonObject { { "a", "b" } } },
        { "a|", QJsonObject { { "a", "" } } },
        { "a|b|c", QJsonObject() },
        { "ab", QJsonObject() },
        { "", QJsonObject() },
    };
    for (const Case &c : cases) {
        // Every case expects the same default scenario, eventid and from, whatever the argument
        // holds.
        const QJsonObject command = UpdaterCommand::parseCommand(c.argument, false);
        EXPECT_EQ(command.value("property").toObject(), c.property) << c.argument.toStdString();
        EXPECT_EQ(command.value("scenario").toString(), "ID_SCENARIO_UNKNOW");
        EXPECT_EQ(command.value("eventid").toString(), "ID_TAVOSOFTWAREUPDATE_CMD");
        EXPECT_EQ(command.value("from").toString(), "ID_PC_TAVOSOFTWAREUPDATE_APPLICATION");
        // The short form has no appname: the instance is "Update".
        EXPECT_EQ(UpdaterCommand::appNameFromArgument(c.argument) + "Update", "Update");
    }
}

TEST(UpdaterCommandTest, JsonFormKeepsPropertyAndDropsAnEmptyUser)
{
    const QJsonObject property { { "appname", "TavoZeb" }, { "autoupdate", true }, { "user", QJsonObject() } };
    QJsonObject outer = recorderCommand(property);
    // A scenario given in the JSON form is kept, which is what makes isMainScenario true below.
    outer.insert("scenario", "ID_SCENARIO_MAIN");
    const QString argument = encode(outer);

    EXPECT_EQ(UpdaterCommand::appNameFromArgument(argument), "TavoZeb");
    // With the second argument true, from reads ID_TAVOSOFTWAREUPDATE_COMPANION instead of the
    // command's own ID_PC_DOORLANE.
    const QJsonObject command = UpdaterCommand::parseCommand(argument, true);
    EXPECT_EQ(command.value("scenario").toString(), "ID_SCENARIO_MAIN");
    EXPECT_EQ(command.value("from").toString(), "ID_TAVOSOFTWAREUPDATE_COMPANION");
    const QJsonObject parsed = command.value("property").toObject();
    EXPECT_FALSE(parsed.contains("user"));
    EXPECT_TRUE(parsed.value("autoupdate").toBool());
    EXPECT_TRUE(KsScenarioManager::isMainScenario(command));

    QJsonObject withUser = property;
    // A user object with content stays in the property; only an empty one is dropped.
    withUser.insert("user", QJsonObject { { "id", "7" } });
    const QJsonObject kept = UpdaterCommand::parseCommand(encode(recorderCommand(withUser)), false);
    EXPECT_EQ(kept.value("property").toObject().value("user").toObject().value("id").toString(), "7");
    EXPECT_FALSE(KsScenarioManager::isMainScenario(kept));
}

TEST(UpdaterCommandTest, FirstArgumentAndParseArguments)
{
    // The first argument is the one after the program name, or empty if there is none.
    // parseArguments parses only that one and ignores the rest.
    EXPECT_EQ(UpdaterCommand::firstArgument({ "prog" }), QString());
    EXPECT_EQ(UpdaterCommand::firstArgument({ "prog", "x", "y" }), "x");
    EXPECT_EQ(UpdaterCommand::parseArguments({ "prog", "k|v", "ignored" }).value("property").toObject(),
        (QJsonObject { { "k", "v" } }));
}

TEST(UpdaterCommandTest, ScaleFactorByDesktopWidth)
{
    const struct
    {
        int width;
        double scale;
    } cases[] = { { 3840, 2.0 }, { 3839, 1.0 }, { 1025, 1.0 }, { 1024, 0.8 }, { 0, 0.8 } };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(ApplicationConfig::scaleFactorForWidth(c.width), c.scale) << c.width;
}

TEST(UpdaterCommandTest, ServiceVersionIsUpdatedOnlyWhenTheShippedOneIsNewer)
{
    const struct
    {
        const char *installed;
        const char *shipped;
        bool update;
    } cases[] = {
        { "1.2.3", "1.2.4", true },
        { "1.3.0", "1.2.9", false }, // a downgrade never replaces the service
        { "1.2.3", "1.2.3", false },
        { "1.2", "1.2.1", true },
        { "1.2.1", "1.2", false },
        { "1.2.0", "1.2", false },
        { "2.0", "10.0", true },
        { "x.1", "0.2", true },
        { "", "1", true },
    };
    // True only when the shipped version is newer. Parts compare as numbers, so 2.0 is older than
    // 10.0, and a missing part counts as zero, so 1.2.0 equals 1.2. A part that is no number, as
    // in x.1, still comes out older than 0.2, and an empty version is older than 1.
    for (const auto &c : cases)
        EXPECT_EQ(UpdateServiceControl::compareVersion(c.installed, c.shipped), c.update)
            << c.installed << " -> " << c.shipped;
}
