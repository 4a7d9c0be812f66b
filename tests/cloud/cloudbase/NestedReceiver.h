#pragma once

#include "SignalRecorder.h"

// On its first answer, spins a nested event loop inside the slot until the recorder has seen a
// second answer, as a dialog opened from a slot would.
class NestedReceiver : public QObject
{
    Q_OBJECT
public:
    NestedReceiver(QObject *source, SignalRecorder *recorder);

    int seenInsideLoop = 0;

public slots:
    void onFinishInfo(QStringMap params, QString api, QJsonObject data, QString url);

private:
    SignalRecorder *m_recorder;
    bool m_spun = false;
};
