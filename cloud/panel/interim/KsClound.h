/*
 * Declares an interim cloud panel that is always offline with nobody logged in. getInstance makes
 * one instance on first use. init schedules a single offline report 200 ms later, passed to every
 * registered callback and then to sgnlNetStatusChanged. Each upload or download request is
 * answered at once with sgnlError, 3 for uploads and 2 for downloads. The file pickers fall back
 * to local QFileDialog calls, and usage events are logged and kept, 1000 at most.
 */
#pragma once

#include "IKsClound.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

// The cloud panel until the real one lands: no network and nobody ever logged in. It keeps
// the panel's interface, signals and callbacks so that its callers need no change later;
// usage events are only logged.
class KsClound : public QObject, public IKsClound
{
    Q_OBJECT
public:
    KsClound();
    ~KsClound() override;

    QObject *getObject() override;
    void addCallBack(ICallBack *callBack) override;
    void init(QObject *owner) override;
    void reserved1() override;
    void reserved2() override;
    void reserved3() override;
    void addUserActionByQueue(QString action, QJsonObject info) override;
    void submitFeedback(QString feedback, QString contact) override;
    bool checkLoginStatus() override;
    QString getUploadPath() override;
    void uploadFilesAutoRename(QMap<QString, QPair<QString, QString>> files) override;
    void uploadFiles(QMap<QString, QPair<QString, QString>> files, bool retryable) override;
    void downloadFiles(QMap<QString, QPair<QString, QString>> files) override;
    void cancelUpload(QString index, bool remove) override;
    void reUpload(QString index) override;
    void cancelDownload(QString index, bool remove) override;
    void reDownload(QString index) override;
    // Returns true whatever ask is, as isDownloading does.
    bool isUploading(bool ask) override;
    bool isDownloading(bool ask) override;
    void showLogin(QWidget *parent) override;
    bool logout() override;
    QJsonObject getUserInfo() override;
    // Returns an empty name when localEnabled is false; otherwise the local save picker starts at
    // dir joined to fileName with '/', or at dir alone when fileName is empty.
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
        const QString &fileName, bool cloudEnabled, bool localEnabled, bool fixedName) override;
    // selectedFilter is not written; multiSelect picks the multi-file picker, and a single
    // cancelled pick gives an empty list.
    QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
        QString *selectedFilter, bool cloudEnabled, bool localEnabled, bool multiSelect) override;
    void getBucketForUpload(int source) override;
    void createWeike(QMap<QString, QString> fields) override;

    // The usage events recorded so far (action, details with "uuid"), oldest first.
    QList<QPair<QString, QJsonObject>> userActions() const { return m_userActions; }
    bool isOnline() const { return m_online; }

signals:
    void sgnlDownloadStart(QString index, bool bSucceed, IKsClound::FileInfo info);
    void sgnlDownloadProgress(QString index, int val);
    // Of the transfer signals, only sgnlError is emitted by the shown code.
    void sgnlDownloadFinished(QString index, bool bSucceed);
    void sgnlUploadStart(QString index, bool bSucceed, IKsClound::FileInfo info);
    void sgnlUploadProgress(QString index, int val);
    void sgnlUploadFinished(QString index, bool bSucceed);
    // Emitted once for each key of a transfer request and for each retry.
    void sgnlError(QString index, int type);
    void sgnlUserLoginResult(bool loggedin, QString name, QString path);
    // Emitted with false by logout, which returns true.
    void sgnlLoginStateChanged(bool loggedIn);
    void sgnlNetStatusChanged(bool online);
    void sglUserKickOff();
    // Always emitted with false, since nobody is logged in.
    void sgnlSubmitResult(bool ok);
    void sigBucketResult(QJsonObject result);
    void sigCreateWeikeResult(QJsonObject result);

private:
    // Stores the state, calls each callback in order of registration, then emits the signal.
    void onNetWorkStateChanged(bool online);

    // Not owned; a callback added twice is called twice, and none is ever removed.
    QList<ICallBack *> m_callbacks;
    // Kept in order of arrival; past 1000 entries the oldest is dropped.
    QList<QPair<QString, QJsonObject>> m_userActions;
    // Makes init act only once, however often it is called.
    bool m_initialised = false;
    // Set only by onNetWorkStateChanged, which init calls with false.
    bool m_online = false;
};
