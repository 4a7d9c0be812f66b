#pragma once

#include "IKsFacehub.h"

#include <QObject>
#include <QStringList>

class StubFaceLoginPage;
class StubFaceRegPage;

// Test stand-in of the face plug-in. Like the real one it keeps plain pointers to pages that
// live as children of the caller's widget, so a caller that lets them die without
// closeFaceLoginPage is caught (the next createFaceLoginPage hands out a freed page).
// Properties for the test: "cameraWorks" (read and write), "stubCalls" (what was called).
class KsFacehubStub : public QObject, public IKsFacehub
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Netcore.KsFacehub.Plugin")
    Q_INTERFACES(IKsFacehub)
    Q_PROPERTY(bool cameraWorks MEMBER m_cameraWorks)
    Q_PROPERTY(QStringList stubCalls READ stubCalls)

public:
    QStringList stubCalls() const { return m_calls; }

    QObject *getObject() override;
    bool isBrenuCameraDeviceWork() override;
    QWidget *createFaceLoginPage(QMap<QString, QVariant> &settings, QWidget *parent) override;
    QWidget *createFaceRegPage(QMap<QString, QVariant> &settings, QWidget *parent) override;
    void setSignal(QString which, QObject *receiver, bool connect) override;
    void startCaptureImage() override;
    void genFaceRegCode() override;
    void closeCamera() override;
    void closeFaceLoginPage(QObject *receiver) override;

private:
    void wireLoginPage(QObject *receiver, bool connect);
    void wireRegPage(QObject *receiver, bool connect);

    StubFaceLoginPage *m_loginPage = nullptr;
    StubFaceRegPage *m_regPage = nullptr;
    bool m_cameraWorks = false;
    bool m_cameraOpen = false;
    QStringList m_calls;
};
