/*
 * Gives the fake commander its behaviour. Each call is logged by name in calls, and its arguments
 * go onto the matching list, so tests can check both order and values. Starting sets recording and
 * stopping clears it. Stopping then runs the optional whileStopping hook and emits
 * sigRecordingFinished in the same call. Camera preview starts use up the queued results one by
 * one.
 */
#include "ControllerFakes.h"

QMap<int, QMap<QString, QString>> FakeMainWidgetCommander::getAudioDeviceList()
{
    // Key 0 holds the one microphone, whose id matches getDefaultMicrophone, and key 1 holds the
    // speaker.
    QMap<int, QMap<QString, QString>> devices;
    devices[0] = { { QStringLiteral("mic-a"), QStringLiteral("Microphone A") } };
    devices[1] = { { QStringLiteral("speaker"), QStringLiteral("Speaker") } };
    return devices;
}

FakeControllerCommander::FakeControllerCommander(QObject *parent)
    : IKsControllerCommander(parent)
{ }

bool FakeControllerCommander::startToRecord(const QStringList &microphoneIds, const QRect &captureRect,
    const int &recordType, const QString &folderName, const QString &recordName)
{
    calls << QStringLiteral("startToRecord");
    starts.append({ microphoneIds, captureRect, recordType, folderName, recordName });
    recording = true;
    return true;
}

void FakeControllerCommander::stopToRecord(const bool &discard)
{
    calls << QStringLiteral("stopToRecord");
    stops << discard;
    recording = false;
    if (whileStopping)
        whileStopping();
    // Finished at once, as a file finished in place is.
    emit sigRecordingFinished();
}

void FakeControllerCommander::pauseRecord(const bool &pause)
{
    calls << QStringLiteral("pauseRecord");
    pauses << pause;
}

int FakeControllerCommander::clipImage()
{
    ++clips;
    return 0;
}

bool FakeControllerCommander::startPreviewCamera()
{
    calls << QStringLiteral("startPreviewCamera");
    ++previewStarts;
    // With previewResults {false, true}, the first call returns false, the second true, and every
    // later call true.
    return previewResults.isEmpty() ? true : previewResults.takeFirst();
}

bool FakeControllerCommander::stopPreviewCamera()
{
    calls << QStringLiteral("stopPreviewCamera");
    ++previewStops;
    return true;
}

void FakeControllerCommander::updateSettings()
{
    ++settingsUpdates;
}

FakeEditor::FakeEditor()
    : m_window(new FakeEditWindow)
{ }

FakeEditor::~FakeEditor()
{
    delete m_window;
}

// Every controller here gets its editor from the fixture; the program's default is never asked.
ITavoZebEdit *ITavoZebEdit::getInstance()
{
    return nullptr;
}
