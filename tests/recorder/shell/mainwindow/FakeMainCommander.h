/*
 * Stands in for the window's commander. Tests set the public answer fields (audio lists, default
 * microphone, cameras, whether a preview starts) before building the window. Every call the window
 * then makes is appended to or counted in the remaining fields. Tests reset those counters
 * themselves between cases.
 */
#pragma once

#include "IKsMainWidgetCommander.h"

#include <QList>

// The commander as the main window sees it: lists the test sets, calls it records.
class FakeMainCommander : public IKsMainWidgetCommander
{
    Q_OBJECT
public:
    // Tests fill key 0 with microphones and key 1 with speakers, each mapping device id to shown
    // name.
    QMap<int, QMap<QString, QString>> audio;
    QString defaultMicrophone;
    QVector<KsCameraEntry> cameras;
    // previewStarts is the answer that startPreviewCamera returns, while previewStarts_ counts its
    // calls.
    bool previewStarts = true;

    QList<QStringList> audioRestarts;
    QVector<KsCameraEntry> selectedCameras;
    int previewStops = 0;
    int previewStarts_ = 0;
    int loginShown = 0;
    int logouts = 0;

    QMap<int, QMap<QString, QString>> getAudioDeviceList() override { return audio; }
    QString getDefaultMicrophone() const override { return defaultMicrophone; }
    void setAudioDevices(const QStringList &ids) override { audioRestarts << ids; }
    QVector<KsCameraEntry> getCameraFullNameList() override { return cameras; }
    // Always succeeds, so the window's own handling after a selection is what the tests observe.
    bool selectCamera(const KsCameraEntry &camera) override
    {
        selectedCameras << camera;
        return true;
    }
    bool startPreviewCamera() override
    {
        ++previewStarts_;
        return previewStarts;
    }
    bool stopPreviewCamera() override
    {
        ++previewStops;
        return true;
    }
    void showLogin(QWidget *) override { ++loginShown; }
    bool logout() override
    {
        ++logouts;
        return true;
    }
};

// Builds an entry from its three fields, the shape every camera list in these tests uses.
inline KsCameraEntry camera(const QString &name, const QString &path, int index)
{
    KsCameraEntry e;
    e.name = name;
    e.devicePath = path;
    e.index = index;
    return e;
}
