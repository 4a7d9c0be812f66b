/*
 * Reads and writes the recorder's settings in an INI file with the GBK codec under the "Setting"
 * group, and keeps derived values in step: the video bit rate follows the quality, and the stop
 * shortcut is published as the application property "stopShortCut" on every load and save.
 * instance() builds one object on first call, which reads the file at once; edits to the fields
 * reach the file only through saveToFile.
 */
#include "KsTavoSettingsData.h"

#include "TavoPaths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>
#include <QTextCodec>

#include <limits>

namespace {

const char *const kGroup = "Setting";

int bitRateFor(int quality)
{
    // Quality 0 gives 4000 kbps; any other value, including out-of-range ones, gives 2000.
    return quality != 0 ? 2000 : 4000;
}

void publishStopShortCut(const QKeySequence &stop)
{
    // Before a QCoreApplication exists nothing is published.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty("stopShortCut", stop.toString(QKeySequence::NativeText));
}

} // namespace

KsTavoSettingsData *KsTavoSettingsData::instance()
{
    static KsTavoSettingsData settings(300);
    return &settings;
}

KsTavoSettingsData::KsTavoSettingsData(int recordTimeLength, const QString &filePath)
    : recordTimeLength(recordTimeLength)
    , m_filePath(filePath.isEmpty() ? TavoPaths::settingsFile() : filePath)
{
    loadFromFile();
    // Backslashes become forward slashes, so the path uses one separator style.
    uPath = TavoPaths::recordingsDir().replace('\\', '/');
    qDebug() << "uPath: " << uPath;
    tempFolder = TavoPaths::tempDir() + "/TavoZeb";
    videoBitRateKbps = bitRateFor(qualityType);
}

KsTavoSettingsData::~KsTavoSettingsData()
{
    qDebug() << "KsTavoSettingsData::~KsTavoSettingsData";
}

void KsTavoSettingsData::setQualityType(const int &q)
{
    qualityType = q;
    videoBitRateKbps = bitRateFor(q);
}

int KsTavoSettingsData::recordLimitSeconds() const
{
    // recordTimeLength is multiplied by 60 in 64 bits and clamped to int: 300 gives 18000, while
    // 40000000 would give 2400000000 and is clamped to 2147483647; negative values stay negative.
    const qint64 seconds = qint64(recordTimeLength) * 60;
    return int(qBound<qint64>(std::numeric_limits<int>::min(), seconds, std::numeric_limits<int>::max()));
}

void KsTavoSettingsData::loadFromFile()
{
    QSettings file(m_filePath, QSettings::IniFormat);
    file.setIniCodec("GBK");
    file.beginGroup(kGroup);
    bIsRecordMouse = file.value("bIsRecordMouse", true).toBool();
    bIsRecordMouseEffect = file.value("bIsRecordMouseEffect", false).toBool();
    bIsDisplayMouseEffect = file.value("bIsDisplayMouseEffect", false).toBool();
    // Values outside the ranges the dialog offers are kept as stored: each reader has its rule
    // for them (an unknown panel mode never hides the bar, a non-zero quality is "smooth", a
    // non-zero close type goes to the tray, the dialog shows the nearest choice).
    iMouseRadius = file.value("iMouseRadius", 20).toInt();
    opActionType = file.value("opActionType", 0).toInt();
    // Missing keys give the fallback strings, parsed as native text.
    const auto sequence = [&file](const char *key, const char *fallback) {
        return QKeySequence(file.value(key, fallback).toString(), QKeySequence::NativeText);
    };
    shortcuts[StartPause] = sequence("eShortCutType_Start_Pause", "Ctrl+F8");
    shortcuts[Stop] = sequence("eShortCutType_Stop", "Ctrl+F9");
    shortcuts[ShowOpWin] = sequence("eShortCutType_Show_Op_Win", "Ctrl+F11");
    recordTimeLength = file.value("recordTimeLength", 300).toInt();
    recordSegmentLength = file.value("recordSegmentLength", 5).toInt();
    qualityType = file.value("qualityType", 0).toInt();
    closeType = file.value("closeType", 0).toInt();
    file.endGroup();
    // Recomputed here so a reload never leaves the bit rate of the previous quality.
    videoBitRateKbps = bitRateFor(qualityType);
    publishStopShortCut(shortcuts[Stop]);
}

void KsTavoSettingsData::saveToFile()
{
    qDebug() << "KsTavoSettingsData::saveToFile";
    QSettings file(m_filePath, QSettings::IniFormat);
    file.setIniCodec("GBK");
    file.beginGroup(kGroup);
    file.setValue("bIsRecordMouse", bIsRecordMouse);
    file.setValue("bIsRecordMouseEffect", bIsRecordMouseEffect);
    file.setValue("bIsDisplayMouseEffect", bIsDisplayMouseEffect);
    file.setValue("iMouseRadius", iMouseRadius);
    file.setValue("opActionType", opActionType);
    // value() on a missing entry yields an empty sequence, so an unset shortcut is stored as an
    // empty string.
    const QString startPause = shortcuts.value(StartPause).toString(QKeySequence::PortableText);
    file.setValue("eShortCutType_Start_Pause", startPause);
    qDebug() << "KsTavoSettingsData::saveToFile"
             << "eShortCutType_Start_Pause" << startPause;
    const QKeySequence stop = shortcuts.value(Stop);
    file.setValue("eShortCutType_Stop", stop.toString(QKeySequence::PortableText));
    publishStopShortCut(stop);
    file.setValue("eShortCutType_Show_Op_Win", shortcuts.value(ShowOpWin).toString(QKeySequence::PortableText));
    file.setValue("recordTimeLength", recordTimeLength);
    file.setValue("recordSegmentLength", recordSegmentLength);
    file.setValue("qualityType", qualityType);
    file.setValue("closeType", closeType);
    file.endGroup();
    // sync writes now so a failure shows in status; it is only logged.
    file.sync();
    if (file.status() != QSettings::NoError)
        qWarning() << "KsTavoSettingsData::saveToFile"
                   << "cannot write" << m_filePath;
}
