#pragma once

#include <QKeySequence>
#include <QMap>
#include <QObject>
#include <QString>

// The recorder's user settings (group "Setting" of settings.ini) and the fixed encoder
// parameters derived from them. One per process; the settings dialog edits the public
// fields and calls saveToFile().
class KsTavoSettingsData : public QObject
{
    Q_OBJECT
public:
    enum ShortCut { StartPause = 0, Stop = 1, ShowOpWin = 2 };

    static KsTavoSettingsData *instance();

    // filePath empty = the suite's settings file. Reads the file at once.
    explicit KsTavoSettingsData(int recordTimeLength = 300, const QString &filePath = QString());
    ~KsTavoSettingsData() override;

    void setQualityType(const int &q);
    // recordTimeLength in seconds, without overflow for any stored number; 0 or less means
    // no limit.
    int recordLimitSeconds() const;
    void loadFromFile();
    void saveToFile();

    const QString &filePath() const { return m_filePath; }

    bool bIsRecordMouse = true;
    bool bIsRecordMouseEffect = false;
    bool bIsDisplayMouseEffect = false;
    int iMouseRadius = 20;
    int opActionType = 0;
    QMap<int, QKeySequence> shortcuts;
    int recordTimeLength = 300;
    int recordSegmentLength = 5;
    int qualityType = 0;
    int closeType = 0;
    QString uPath;
    QString tempFolder;

    int videoCodecId = 27; // H.264
    int videoBitRateKbps = 4000;
    int frameRateNum = 15;
    int frameRateDen = 1;
    int height = 720;
    int width = 1280;
    int gopSize = 6;
    int pixelFormat = 0; // planar YUV 4:2:0
    int audioCodecId = 86018; // AAC
    int audioBitRate = 64000;
    int sampleRate = 44100;
    int channels = 2;
    int sampleFormat = 8; // planar float

private:
    QString m_filePath;
};
