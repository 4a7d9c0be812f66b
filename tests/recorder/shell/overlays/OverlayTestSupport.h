#pragma once

#include "IKsClound.h"

#include <QApplication>
#include <QJsonObject>
#include <QMouseEvent>
#include <QStringList>
#include <QVariant>
#include <QWidget>

// Stand-in for the cloud panel: records the usage events the overlays send.
class RecordingCloud : public IKsClound
{
public:
    static RecordingCloud &instance();

    QStringList actions;

    QObject *getObject() override { return &m_object; }
    void addCallBack(ICallBack *) override { }
    void init(QObject *) override { }
    void reserved1() override { }
    void reserved2() override { }
    void reserved3() override { }
    void addUserActionByQueue(QString action, QJsonObject) override { actions << action; }
    void submitFeedback(QString, QString) override { }
    bool checkLoginStatus() override { return false; }
    QString getUploadPath() override { return QString(); }
    void uploadFilesAutoRename(QMap<QString, QPair<QString, QString>>) override { }
    void uploadFiles(QMap<QString, QPair<QString, QString>>, bool) override { }
    void downloadFiles(QMap<QString, QPair<QString, QString>>) override { }
    void cancelUpload(QString, bool) override { }
    void reUpload(QString) override { }
    void cancelDownload(QString, bool) override { }
    void reDownload(QString) override { }
    bool isUploading(bool) override { return false; }
    bool isDownloading(bool) override { return false; }
    void showLogin(QWidget *) override { }
    bool logout() override { return true; }
    QJsonObject getUserInfo() override { return QJsonObject(); }
    QString getSaveFileName(
        QWidget *, const QString &, const QString &, const QString &, const QString &, bool, bool, bool) override
    {
        return QString();
    }
    QStringList getOpenFileNames(
        QWidget *, const QString &, const QString &, const QString &, QString *, bool, bool, bool) override
    {
        return QStringList();
    }
    void getBucketForUpload(int) override { }
    void createWeike(QMap<QString, QString>) override { }

private:
    QObject m_object;
};

// Sets an application property for one scope.
class ScopedAppProperty
{
public:
    ScopedAppProperty(const char *name, const QVariant &value)
        : m_name(name)
        , m_old(qApp->property(name))
    {
        qApp->setProperty(name, value);
    }
    ~ScopedAppProperty() { qApp->setProperty(m_name, m_old); }

private:
    const char *m_name;
    QVariant m_old;
};

// Sends a mouse event at a global point, as the window system would deliver it.
inline void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &global, Qt::MouseButton button = Qt::LeftButton,
    Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(type, widget->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void hover(QWidget *widget, const QPoint &global)
{
    sendMouse(widget, QEvent::MouseMove, global, Qt::NoButton, Qt::NoButton);
}

inline void press(QWidget *widget, const QPoint &global)
{
    sendMouse(widget, QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
}

inline void dragTo(QWidget *widget, const QPoint &global)
{
    sendMouse(widget, QEvent::MouseMove, global, Qt::NoButton, Qt::LeftButton);
}

inline void release(QWidget *widget, const QPoint &global)
{
    sendMouse(widget, QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton);
}
