#pragma once

#include <QJsonObject>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

// The panel library exports the interface; callers see the same symbols.
#ifndef KSCLOUND_EXPORT
#define KSCLOUND_EXPORT __attribute__((visibility("default")))
#endif

// The cloud panel as the recorder, the editor and the shared widgets see it. Every operation
// returns at once; outcomes arrive as signals of the object that getObject() gives.
class KSCLOUND_EXPORT IKsClound
{
public:
    // What a transfer's start signal tells about the file.
    struct FileInfo
    {
        QString index;
        QString fileName;
        qint64 fileSize = -1;
        QString filePath;
    };

    // Optional listener; the panel calls it before emitting the matching signal.
    class ICallBack
    {
    public:
        virtual ~ICallBack() { }
        virtual void error(qint32 code, qint32 detail) = 0;
        virtual void onStoped() = 0;
        virtual void netStatusChanged(bool online) = 0;
        virtual void loginWindowState(bool visible) = 0;
        virtual void userStatusChanged(bool loggedIn, QString userName, QString avatarPath) = 0;
    };

    using TransferMap = QMap<QString, QPair<QString, QString>>;

    IKsClound() { }
    IKsClound(const IKsClound &) { }
    virtual ~IKsClound() { }
    IKsClound &operator=(const IKsClound &) { return *this; }

    // The one panel of the process, created on the first call.
    static IKsClound *getInstance();

    virtual QObject *getObject() = 0;
    virtual void addCallBack(ICallBack *callBack) = 0;
    virtual void init(QObject *owner) = 0;
    virtual void reserved1() = 0;
    virtual void reserved2() = 0;
    virtual void reserved3() = 0;
    virtual void addUserActionByQueue(QString action, QJsonObject info) = 0;
    virtual void submitFeedback(QString feedback, QString contact) = 0;
    virtual bool checkLoginStatus() = 0;
    virtual QString getUploadPath() = 0;
    virtual void uploadFilesAutoRename(QMap<QString, QPair<QString, QString>> files) = 0;
    virtual void uploadFiles(QMap<QString, QPair<QString, QString>> files, bool retryable) = 0;
    virtual void downloadFiles(QMap<QString, QPair<QString, QString>> files) = 0;
    virtual void cancelUpload(QString index, bool remove) = 0;
    virtual void reUpload(QString index) = 0;
    virtual void cancelDownload(QString index, bool remove) = 0;
    virtual void reDownload(QString index) = 0;
    virtual bool isUploading(bool ask) = 0;
    virtual bool isDownloading(bool ask) = 0;
    virtual void showLogin(QWidget *parent) = 0;
    virtual bool logout() = 0;
    virtual QJsonObject getUserInfo() = 0;
    virtual QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
        const QString &fileName, bool cloudEnabled, bool localEnabled, bool fixedName)
        = 0;
    virtual QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
        const QString &filter, QString *selectedFilter, bool cloudEnabled, bool localEnabled, bool multiSelect)
        = 0;
    virtual void getBucketForUpload(int source) = 0;
    virtual void createWeike(QMap<QString, QString> fields) = 0;
};

Q_DECLARE_METATYPE(IKsClound::FileInfo)
