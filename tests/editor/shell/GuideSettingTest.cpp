/*
 * Tests ksStoreEditGuideSeen. It writes EditGuideVisible=false into the settings INI found through
 * TAVO_PROGRAMDATA and sets the ID_EDIT_GUIDE_VISIBLE application property to false. The first
 * test starts from a GBK-encoded file holding other keys and a Chinese path. It checks that those
 * keys survive, that the new key is added and that a second call also succeeds. The second test
 * makes the settings folder impossible to create and expects a false result.
 */
#include "KsZebEditGuideSetting.h"
#include "ScopedEnv.h"
#include "TavoPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

TEST(GuideSetting, WritesTheKeyBesideTheRecordersKeys)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // For this scope, settingsFile resolves inside the temporary directory.
    ScopedEnv env("TAVO_PROGRAMDATA", QFile::encodeName(root.path()));
    const QString path = TavoPaths::settingsFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    {
        // As the recorder leaves it: GBK text, a Chinese value among its keys.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QTextCodec::codecForName("GBK")->fromUnicode(
            QStringLiteral("[Setting]\nRectGuideVisible=false\nSaveDir=/home/\u8001\u5e08/\u5f55\u50cf\n")));
    }
    // Set to true first, so that the false checked at the end comes from the call.
    qApp->setProperty("ID_EDIT_GUIDE_VISIBLE", true);

    EXPECT_TRUE(ksStoreEditGuideSeen());
    EXPECT_TRUE(ksStoreEditGuideSeen()); // twice is the same file

    QSettings read(path, QSettings::IniFormat);
    // Read back as GBK; a write in another encoding would garble SaveDir's Chinese characters.
    read.setIniCodec("GBK");
    read.beginGroup("Setting");
    EXPECT_EQ(read.value("EditGuideVisible").toString(), QString("false"));
    EXPECT_EQ(read.value("RectGuideVisible").toString(), QString("false"));
    EXPECT_EQ(read.value("SaveDir").toString(), QStringLiteral("/home/\u8001\u5e08/\u5f55\u50cf"));
    EXPECT_EQ(qApp->property("ID_EDIT_GUIDE_VISIBLE"), QVariant(false));
}

TEST(GuideSetting, UnwritableFileIsReported)
{
    QTemporaryDir root;
    // A plain file where the folder should be: nothing can be written below it.
    QFile blocker(root.filePath("Pendra"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScopedEnv env("TAVO_PROGRAMDATA", QFile::encodeName(root.path()));
    EXPECT_FALSE(ksStoreEditGuideSeen());
    // The property is expected to be false after a failed write as well.
    EXPECT_EQ(qApp->property("ID_EDIT_GUIDE_VISIBLE"), QVariant(false));
}
