#pragma once

#include "IKsFacehub.h"

#include <QObject>
#include <QPointer>

#include <memory>

class KsFaceLoginPage;
class KsFaceLoginUtils;
class KsFaceRegPage;
class TCapture;

// The face plug-in: the face login and face registration pages of the login dialog, made on
// request, wired to the dialog, and released with it.
class KsFacehub : public QObject, public IKsFacehub
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Netcore.KsFacehub.Plugin")
    Q_INTERFACES(IKsFacehub)

public:
    KsFacehub();
    // Tests hand in their own capture object (may be empty).
    explicit KsFacehub(std::shared_ptr<TCapture> capture);

    QObject *getObject() override;
    bool isBrenuCameraDeviceWork() override;
    QWidget *createFaceLoginPage(QMap<QString, QVariant> &settings, QWidget *parent) override;
    QWidget *createFaceRegPage(QMap<QString, QVariant> &settings, QWidget *parent) override;
    void setSignal(QString which, QObject *receiver, bool connect) override;
    void startCaptureImage() override;
    void genFaceRegCode() override;
    void closeCamera() override;
    void closeFaceLoginPage(QObject *receiver) override;

    KsFaceLoginUtils *utils() const { return m_utils; }

private:
    void wireLoginPage(QObject *receiver, bool connect);
    void wireRegPage(QObject *receiver, bool connect);

    void installTexts();

    KsFaceLoginUtils *m_utils;
    // The pages belong to the caller's widget; a page freed with it reads as absent here.
    QPointer<KsFaceLoginPage> m_loginPage;
    QPointer<KsFaceRegPage> m_regPage;
};
