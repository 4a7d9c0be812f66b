/*
 * Checks how KsTavoSettingsData loads an INI settings file and saves it back. Each test writes a
 * small file into a temporary directory and builds the settings object on that path, or builds it
 * with the default constructor, which finds its path through TavoPaths and the TAVO_PROGRAMDATA
 * environment variable. It then checks the loaded fields, the video bit rate chosen by
 * qualityType, the stop shortcut published as the "stopShortCut" property on qApp, and what
 * saveToFile writes. Every test needs a live application object because qApp is dereferenced.
 */
#include "KsTavoSettingsData.h"
#include "ScopedEnv.h"
#include "TavoPaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// A failed open only ends this helper, because gtest's ASSERT returns from the enclosing void
// function. The calling test goes on with whatever file is there. Empty text leaves a zero-length
// file.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Gives an empty string while the property is unset.
QString stopShortCutProperty()
{
    return qApp->property("stopShortCut").toString();
}

} // namespace

TEST(KsTavoSettingsData, emptyFileGivesDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    writeFile(path, "");
    // Clearing the property first shows that the constructor itself sets it, and that the value is
    // not left over from an earlier test.
    qApp->setProperty("stopShortCut", QVariant());
    // The 300 is what recordTimeLength holds when the file has no such key.
    KsTavoSettingsData s(300, path);
    EXPECT_TRUE(s.bIsRecordMouse);
    EXPECT_FALSE(s.bIsRecordMouseEffect);
    EXPECT_FALSE(s.bIsDisplayMouseEffect);
    EXPECT_EQ(s.iMouseRadius, 20);
    EXPECT_EQ(s.opActionType, 0);
    EXPECT_EQ(s.shortcuts.value(0).toString(), "Ctrl+F8");
    EXPECT_EQ(s.shortcuts.value(1).toString(), "Ctrl+F9");
    EXPECT_EQ(s.shortcuts.value(2).toString(), "Ctrl+F11");
    EXPECT_EQ(s.recordTimeLength, 300);
    EXPECT_EQ(s.recordSegmentLength, 5);
    EXPECT_EQ(s.qualityType, 0);
    EXPECT_EQ(s.closeType, 0);
    EXPECT_EQ(s.videoBitRateKbps, 4000);
    EXPECT_EQ(stopShortCutProperty(), "Ctrl+F9");
    EXPECT_EQ(s.frameRateNum, 15);
    EXPECT_EQ(s.gopSize, 6);
    EXPECT_EQ(s.audioCodecId, 86018);
    // The default output path uses forward slashes only.
    EXPECT_FALSE(s.uPath.contains('\\'));
    EXPECT_TRUE(s.uPath.endsWith("/Corvisa/TavoZeb"));
}

TEST(KsTavoSettingsData, valuesFromTheFileAndQualitySwitch)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    // The value "oops" shows what an unconvertible number turns into.
    writeFile(path,
        "[Setting]\nqualityType=1\nbIsRecordMouse=false\niMouseRadius=31\nrecordTimeLength=12\n"
        "eShortCutType_Stop=Alt+S\nrecordSegmentLength=oops\n");
    KsTavoSettingsData s(300, path);
    EXPECT_EQ(s.qualityType, 1);
    // qualityType 1 selects 2000 kbps, against 4000 kbps for 0. setQualityType recomputes the
    // rate, so the switch back gives 4000 again.
    EXPECT_EQ(s.videoBitRateKbps, 2000);
    EXPECT_FALSE(s.bIsRecordMouse);
    EXPECT_EQ(s.iMouseRadius, 31);
    EXPECT_EQ(s.recordTimeLength, 12);
    EXPECT_EQ(s.recordSegmentLength, 0) << "a value that does not convert reads as zero";
    EXPECT_EQ(stopShortCutProperty(), "Alt+S");
    s.setQualityType(0);
    EXPECT_EQ(s.videoBitRateKbps, 4000);
}

TEST(KsTavoSettingsData, saveWritesFieldsAndKeepsOtherKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    // These keys are not fields of the settings object, so the checks below show that saving keeps
    // keys it does not model.
    writeFile(path, "[Setting]\nRectGuideVisible=false\nEditGuideVisible=true\n");
    KsTavoSettingsData s(300, path);
    s.shortcuts[1] = QKeySequence("Ctrl+F10");
    s.closeType = 1;
    s.recordTimeLength = 60;
    // Saving also republishes the stop shortcut, so the property follows the edited shortcuts[1].
    s.saveToFile();
    EXPECT_EQ(stopShortCutProperty(), "Ctrl+F10");

    QSettings file(path, QSettings::IniFormat);
    file.beginGroup("Setting");
    EXPECT_EQ(file.value("eShortCutType_Stop").toString(), "Ctrl+F10");
    EXPECT_EQ(file.value("eShortCutType_Start_Pause").toString(), "Ctrl+F8");
    EXPECT_EQ(file.value("RectGuideVisible").toString(), "false");
    EXPECT_EQ(file.value("EditGuideVisible").toString(), "true");
    EXPECT_EQ(file.value("closeType").toInt(), 1);
    EXPECT_EQ(file.value("recordTimeLength").toInt(), 60);

    // A second object on the same file checks the round trip of the edited fields.
    KsTavoSettingsData reread(300, path);
    EXPECT_EQ(reread.shortcuts.value(1).toString(), "Ctrl+F10");
    EXPECT_EQ(reread.closeType, 1);
    EXPECT_EQ(reread.recordTimeLength, 60);
}

TEST(KsTavoSettingsData, defaultFileResolvesThroughThePathsHelper)
{
    QTemporaryDir root;
    // The variable holds only for this scope, so the default path resolves under the temporary
    // root.
    ScopedEnv env("TAVO_PROGRAMDATA", root.path().toUtf8());
    const QString expected = root.path() + "/Pendra/TavoZeb/cfg/settings.ini";
    ASSERT_EQ(TavoPaths::settingsFile(), expected);
    KsTavoSettingsData s;
    EXPECT_EQ(s.filePath(), expected);
    s.iMouseRadius = 33;
    s.saveToFile();
    ASSERT_TRUE(QFile::exists(expected));
    // A fresh default-constructed object reads 33. This shows that saveToFile created the file,
    // with its folders, at the resolved path.
    EXPECT_EQ(KsTavoSettingsData().iMouseRadius, 33);
}

TEST(KsTavoSettingsData, valuesOutsideTheDialogsRangesAreKeptAsStored)
{
    // Their readers have a rule for each (an unknown panel mode never hides the bar, a
    // non-zero quality is smooth, a non-zero close type goes to the tray); a value that does
    // not convert is the type's zero.
    struct Case
    {
        const char *key;
        const char *stored;
        int expected;
        // A pointer to member lets one loop check a different int field in each case.
        int KsTavoSettingsData::*field;
    };
    const Case cases[] = {
        { "iMouseRadius", "9", 9, &KsTavoSettingsData::iMouseRadius },
        { "iMouseRadius", "41", 41, &KsTavoSettingsData::iMouseRadius },
        { "iMouseRadius", "garbage", 0, &KsTavoSettingsData::iMouseRadius },
        { "opActionType", "77", 77, &KsTavoSettingsData::opActionType },
        { "opActionType", "-1", -1, &KsTavoSettingsData::opActionType },
        { "opActionType", "2", 2, &KsTavoSettingsData::opActionType },
        { "qualityType", "-7", -7, &KsTavoSettingsData::qualityType },
        { "closeType", "99", 99, &KsTavoSettingsData::closeType },
        { "closeType", "x", 0, &KsTavoSettingsData::closeType },
        { "recordTimeLength", "-5", -5, &KsTavoSettingsData::recordTimeLength },
    };
    QTemporaryDir dir;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        // One file per case: QSettings keeps a file it read while its size and time match.
        const QString path = dir.filePath(QString("settings%1.ini").arg(++n));
        writeFile(path, QByteArray("[Setting]\n") + c.key + "=" + c.stored + "\n");
        KsTavoSettingsData s(300, path);
        EXPECT_EQ(s.*c.field, c.expected);
    }
    // Any non-zero quality is the smooth one.
    const QString path = dir.filePath("quality.ini");
    writeFile(path, "[Setting]\nqualityType=5\n");
    // qualityType 5 gives the same 2000 kbps as 1.
    EXPECT_EQ(KsTavoSettingsData(300, path).videoBitRateKbps, 2000);
}
