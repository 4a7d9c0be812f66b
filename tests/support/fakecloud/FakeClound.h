#pragma once

#include "IKsClound.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

// A cloud panel for tests: records every call by name, answers what the test sets, and
// raises the panel's callbacks and signals when the test asks for them.
class FakeClound : public QObject, public IKsClound
{
    Q_OBJECT
    // The network state the real panel shows as its property "online".
    Q_PROPERTY(bool online MEMBER online)
public:
    FakeClound();
    ~FakeClound() override;

    // Names of the operations called so far, oldest first ("reserved1", "addCallBack", ...).
    QStringList calls() const { return m_calls; }
    int count(const QString &operation) const { return m_calls.count(operation); }
    void clearCalls() { m_calls.clear(); }
    QList<ICallBack *> callBacks() const { return m_callbacks; }
    // Forgets the registered callbacks (between tests: their owners are gone).
    void clearCallBacks() { m_callbacks.clear(); }
    QList<QPair<QString, QJsonObject>> userActions() const { return m_userActions; }
    QStringList actionNames() const;
    void clearUserActions() { m_userActions.clear(); }
    QList<QPair<QString, QString>> feedbacks() const { return m_feedbacks; }
    // Arguments of the transfer and lesson requests, oldest first.
    QList<TransferMap> uploads() const { return m_uploads; }
    QList<TransferMap> downloads() const { return m_downloads; }
    QList<QPair<QString, bool>> cancels() const { return m_cancels; }
    QList<int> bucketRequests() const { return m_bucketRequests; }
    QList<QMap<QString, QString>> weikeRecords() const { return m_weikeRecords; }
    // Forgets every call, argument and callback, and puts the answers back to their defaults.
    void reset();

    bool logoutAnswer = true;
    // What isUploading answers (true: nothing pending, or the user let the uploads go).
    bool uploadingAnswer = true;
    // What the file dialogs answer.
    QStringList openFileNamesAnswer;
    QString saveFileNameAnswer;
    // Arguments of the last save dialog: caption, start place, filter, proposed name, and the
    // cloud, local and fixed-name flags as "1"/"0".
    QStringList lastSaveDialog() const { return m_lastSaveDialog; }
    // The second argument of every uploadFiles call, oldest first.
    QList<bool> uploadRetryFlags() const { return m_uploadRetryFlags; }
    bool loggedIn = false;
    bool online = true;

    // What the real panel does on a network-state report and on a login or logout.
    void notifyNetStatus(bool online);
    void notifyUser(bool loggedIn, const QString &name, const QString &avatarPath);
    void notifyLoginWindow(bool visible);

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
    bool isUploading(bool ask) override;
    bool isDownloading(bool ask) override;
    void showLogin(QWidget *parent) override;
    bool logout() override;
    QJsonObject getUserInfo() override;
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
        const QString &fileName, bool cloudEnabled, bool localEnabled, bool fixedName) override;
    QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
        QString *selectedFilter, bool cloudEnabled, bool localEnabled, bool multiSelect) override;
    void getBucketForUpload(int source) override;
    void createWeike(QMap<QString, QString> fields) override;

signals:
    void sgnlDownloadStart(QString index, bool bSucceed, IKsClound::FileInfo info);
    void sgnlDownloadProgress(QString index, int val);
    void sgnlDownloadFinished(QString index, bool bSucceed);
    void sgnlUploadStart(QString index, bool bSucceed, IKsClound::FileInfo info);
    void sgnlUploadProgress(QString index, int val);
    void sgnlUploadFinished(QString index, bool bSucceed);
    void sgnlError(QString index, int type);
    void sgnlUserLoginResult(bool loggedin, QString name, QString path);
    void sgnlLoginStateChanged(bool loggedIn);
    void sgnlNetStatusChanged(bool online);
    void sglUserKickOff();
    void sgnlSubmitResult(bool ok);
    void sigBucketResult(QJsonObject result);
    void sigCreateWeikeResult(QJsonObject result);

private:
    void record(const QString &operation) { m_calls.append(operation); }

    QStringList m_calls;
    QList<ICallBack *> m_callbacks;
    QList<QPair<QString, QJsonObject>> m_userActions;
    QList<QPair<QString, QString>> m_feedbacks;
    QList<TransferMap> m_uploads;
    QList<bool> m_uploadRetryFlags;
    QStringList m_lastSaveDialog;
    QList<TransferMap> m_downloads;
    QList<QPair<QString, bool>> m_cancels;
    QList<int> m_bucketRequests;
    QList<QMap<QString, QString>> m_weikeRecords;
    QString m_userName;
    QString m_avatarPath;
};
