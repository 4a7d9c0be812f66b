#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

class QWidget;

// The face-login plug-in as the login dialog uses it: two pages made on request and owned by
// the plug-in, their signal wiring to a receiver, the camera, and their release.
// No virtual destructor: the object belongs to the plug-in and is never deleted through this.
class IKsFacehub
{
public:
    virtual QObject *getObject() = 0;
    virtual bool isBrenuCameraDeviceWork() = 0;
    virtual QWidget *createFaceLoginPage(QMap<QString, QVariant> &settings, QWidget *parent) = 0;
    virtual QWidget *createFaceRegPage(QMap<QString, QVariant> &settings, QWidget *parent) = 0;
    virtual void setSignal(QString which, QObject *receiver, bool connect) = 0;
    virtual void startCaptureImage() = 0;
    virtual void genFaceRegCode() = 0;
    virtual void closeCamera() = 0;
    virtual void closeFaceLoginPage(QObject *receiver) = 0;
};

#define IKsFacehub_iid "com.zum.tessel.netcore.IKsFacehub/1.0"
Q_DECLARE_INTERFACE(IKsFacehub, IKsFacehub_iid)
