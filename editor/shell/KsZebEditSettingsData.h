#pragma once

#include <QObject>
#include <QSize>

// The choices made in the editor's dialogs, kept for the life of the process and never stored.
class KsZebEditSettingsData : public QObject
{
    Q_OBJECT

public:
    // The one store of the process; null once the process has begun to exit.
    static KsZebEditSettingsData *getInstance();

    KsZebEditSettingsData();
    ~KsZebEditSettingsData() override;

    bool autoSave = true;
    int autoSaveMinutes = 5;
    int effectDuration = 2000; // ms
    int qualityType = 1; // 0 high, 1 middle, 2 low
    QSize resolution = QSize(1280, 720);
    int frameRate = 25;
    int audioSampleRate = 44100;
    int audioBitRate = 192; // kbit/s
};
