/*
 * Tests the message a later start of the recorder sends to the running instance, and how the
 * running instance acts on it. build turns the start's arguments into a JSON object, and encode
 * turns that object into text. handle parses the text and, only when it parses, asks a provider
 * for a Target whose two callbacks restore the window and open a project. Calls records each of
 * these steps, so a test sees whether the provider was asked and what the target was told.
 */
#include "KsInstanceMessage.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// restores and opened are filled by the target's callbacks; targetAsked counts calls to the
// provider.
struct Calls
{
    int restores = 0;
    QStringList opened;
    int targetAsked = 0;
};

KsInstanceMessage::Target targetFor(Calls &calls)
{
    return { [&calls] { ++calls.restores; }, [&calls](const QString &path) { calls.opened << path; } };
}

class InstanceMessageTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString touch(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    Calls handle(const QString &text, bool haveController = true)
    {
        Calls calls;
        // When haveController is false, the provider returns no target.
        KsInstanceMessage::handle(text, [&]() -> std::optional<KsInstanceMessage::Target> {
            ++calls.targetAsked;
            if (!haveController)
                return std::nullopt;
            return targetFor(calls);
        });
        return calls;
    }
    static QString json(const QJsonObject &object) { return KsInstanceMessage::encode(object); }

    QTemporaryDir dir;
};

TEST_F(InstanceMessageTest, TheMessageNamesTheFirstArgumentOnlyWhenItExists)
{
    const QString project = touch("lesson.kswk");
    // The key comes from the first argument with "_active" appended. A second argument becomes
    // "file" only when it exists on disk.
    EXPECT_EQ(KsInstanceMessage::build({ "TavoZeb" }), (QJsonObject { { "key", "TavoZeb_active" } }));
    EXPECT_EQ(KsInstanceMessage::build({ "TavoZeb", project }),
        (QJsonObject { { "key", "TavoZeb_active" }, { "file", project } }));
    EXPECT_EQ(KsInstanceMessage::build({ "TavoZeb", dir.filePath("gone.kswk") }),
        (QJsonObject { { "key", "TavoZeb_active" } }));
    // A folder exists too; the running instance then ignores it for not being a project.
    EXPECT_TRUE(KsInstanceMessage::build({ "TavoZeb", dir.path() }).contains("file"));
}

TEST_F(InstanceMessageTest, EachMemberActsOnItsOwn)
{
    const QString project = touch("a.kswk");
    const QString upper = touch("B.KSWK");
    const QString other = touch("c.mp4");
    const QString missing = dir.filePath("d.kswk");
    // The key and the file are handled separately. Only the key "TavoZeb_active" restores. A file
    // is opened whenever it exists and ends in .kswk in any letter case, with or without that key.
    // Members that are not text, and a top-level array, do nothing.
    const struct
    {
        const char *name;
        QString text;
        int restores;
        QStringList opened;
    } cases[] = {
        { "key and project", json({ { "key", "TavoZeb_active" }, { "file", project } }), 1, { project } },
        { "key only", json({ { "key", "TavoZeb_active" } }), 1, {} },
        { "upper-case suffix", json({ { "key", "TavoZeb_active" }, { "file", upper } }), 1, { upper } },
        { "project without key", json({ { "file", project } }), 0, { project } },
        { "other key", json({ { "key", "TavoZeb_other" }, { "file", project } }), 0, { project } },
        { "not a project", json({ { "key", "TavoZeb_active" }, { "file", other } }), 1, {} },
        { "missing project", json({ { "key", "TavoZeb_active" }, { "file", missing } }), 1, {} },
        { "non-text members", "{\"key\": 1, \"file\": [\"" + project + "\"]}", 0, {} },
        { "an array", "[\"TavoZeb_active\"]", 0, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Calls calls = handle(c.text);
        EXPECT_EQ(calls.restores, c.restores);
        EXPECT_EQ(calls.opened, c.opened);
    }
}

TEST_F(InstanceMessageTest, TheStartsOwnProjectIsTheExistingKswkOfItsMessage)
{
    const QString project = touch("x.KsWk");
    // projectFileOf returns the file only when it is an existing .kswk in any letter case;
    // otherwise it returns an empty string.
    EXPECT_EQ(KsInstanceMessage::projectFileOf(KsInstanceMessage::build({ "TavoZeb", project })), project);
    EXPECT_EQ(KsInstanceMessage::projectFileOf(KsInstanceMessage::build({ "TavoZeb", touch("x.mp4") })), QString());
    EXPECT_EQ(KsInstanceMessage::projectFileOf(KsInstanceMessage::build({ "TavoZeb" })), QString());
}

TEST_F(InstanceMessageTest, BrokenJsonIsDroppedBeforeTheControllerIsSought)
{
    // Unparsable, truncated and empty text are all dropped before the provider is called.
    for (const QString &text : { QString("not json"), QString("{\"key\": \"TavoZeb_active\""), QString() }) {
        SCOPED_TRACE(text.toStdString());
        const Calls calls = handle(text);
        EXPECT_EQ(calls.targetAsked, 0);
        EXPECT_EQ(calls.restores, 0);
    }
}

TEST_F(InstanceMessageTest, WithoutControllerNothingHappens)
{
    const QString project = touch("a.kswk");
    // The provider is asked once; since it returns no target, nothing is restored or opened.
    const Calls calls = handle(json({ { "key", "TavoZeb_active" }, { "file", project } }), false);
    EXPECT_EQ(calls.targetAsked, 1);
    EXPECT_EQ(calls.restores, 0);
    EXPECT_TRUE(calls.opened.isEmpty());
}

TEST_F(InstanceMessageTest, AnyPathSurvivesTheByteWiseText)
{
    // The path mixes non-ASCII text, quotes and a backslash, and all of them must come back
    // unchanged after encoding and handling.
    const QString project = touch(QString::fromUtf8("\xe8\xaf\xbe\xe7\xa8\x8b \"q\" \\ \xc3\xa9.kswk"));
    const QString text = KsInstanceMessage::encode(KsInstanceMessage::build({ "TavoZeb", project }));
    for (const QChar c : text)
        ASSERT_LE(c.unicode(), 0xff); // one character per byte
    const Calls calls = handle(text);
    EXPECT_EQ(calls.opened, QStringList { project });
    // The indented form, as the running instance receives it.
    EXPECT_TRUE(text.contains("\n    \"key\": \"TavoZeb_active\""));
}

} // namespace
