#pragma once

#include "IKsMainWidgetCommander.h"

// The devices a teacher's machine typically has, for pictures of the main window: one
// microphone, the speakers and one camera. It records nothing and opens nothing.
class SampleCommander : public IKsMainWidgetCommander
{
public:
    QMap<int, QMap<QString, QString>> getAudioDeviceList() override
    {
        return { { 0, { { QStringLiteral("mic"), QStringLiteral("Microphone") } } },
            { 1, { { QStringLiteral("speakers"), QStringLiteral("Speakers") } } } };
    }
    QString getDefaultMicrophone() const override { return QStringLiteral("mic"); }
    void setAudioDevices(const QStringList &) override { }
    QVector<KsCameraEntry> getCameraFullNameList() override
    {
        KsCameraEntry camera;
        camera.name = QStringLiteral("Camera");
        camera.devicePath = QStringLiteral("/dev/video0");
        camera.index = 0;
        return { camera };
    }
    bool selectCamera(const KsCameraEntry &) override { return true; }
    bool startPreviewCamera() override { return false; }
    bool stopPreviewCamera() override { return true; }
    void showLogin(QWidget *) override { }
    bool logout() override { return true; }
};
