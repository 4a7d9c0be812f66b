/*
 * One shared FakeLibraryCloud, reached through instance(), is also what IKsClound::getInstance
 * returns, so the media library and the test see the same object. Each request the library makes
 * is appended to a public list or counted, and tests read these afterwards; reset clears them
 * between tests. getObject hands out panel, so the library's connections by signature land on
 * FakePanelObject, and a test can raise panel events by emitting its signals.
 */
#pragma once

#include "IKsClound.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

// The cloud panel's signals, as the media library connects to them by signature.
class FakePanelObject : public QObject
{
    Q_OBJECT

signals:
    // Only declared here; moc supplies the bodies, and the parameter lists must stay equal to the
    // signatures the library connects to.
    void sgnlUploadStart(QString index, bool succeed, IKsClound::FileInfo info);
    void sgnlUploadProgress(QString index, int val);
    void sgnlUploadFinished(QString index, bool succeed);
    void sgnlError(QString index, int type);
    void sgnlUserLoginResult(const bool &login, const QString &avatar, const QString &name);
    void sgnlLoginStateChanged(bool loggedIn);
    void sigBucketResult(const QJsonObject &result);
    void sigCreateWeikeResult(const QJsonObject &result);
};

// Stand-in for the cloud panel that records what the media library asks of it.
class FakeLibraryCloud : public IKsClound
{
public:
    static FakeLibraryCloud &instance();
    void reset();

    FakePanelObject panel;
    QStringList usage;
    QList<QJsonObject> usageInfo;
    QList<TransferMap> uploads;
    QList<QPair<QString, bool>> cancels;
    QList<QMap<QString, QString>> records;
    QList<int> bucketRequests;
    int loginWindows = 0;
    // The answer checkLoginStatus gives; showLogin does not change it, and reset sets it back to
    // true.
    bool loggedIn = true;
    // Raw pointers in the order added, duplicates allowed; reportLoginWindow calls each one in
    // that order.
    QList<ICallBack *> callBacks;

    // The login window appears or goes, as the panel reports it to its listeners.
    void reportLoginWindow(bool shown)
    {
        // Synchronous on the caller's thread; with no listeners it does nothing.
        for (ICallBack *callBack : callBacks)
            callBack->loginWindowState(shown);
    }

    QObject *getObject() override { return &panel; }
    void addCallBack(ICallBack *callBack) override { callBacks << callBack; }
    void init(QObject *) override { }
    void reserved1() override { }
    void reserved2() override { }
    void reserved3() override { }
    void addUserActionByQueue(QString action, QJsonObject info) override
    {
        // usage and usageInfo grow together, so index i in both belongs to one action.
        usage << action;
        usageInfo << info;
    }
    void submitFeedback(QString, QString) override { }
    bool checkLoginStatus() override { return loggedIn; }
    QString getUploadPath() override { return QString(); }
    void uploadFilesAutoRename(QMap<QString, QPair<QString, QString>>) override { }
    // Records the file map and ignores the flag; no signal is emitted, so a test drives progress
    // through panel itself.
    void uploadFiles(QMap<QString, QPair<QString, QString>> files, bool) override { uploads << files; }
    void downloadFiles(QMap<QString, QPair<QString, QString>>) override { }
    void cancelUpload(QString index, bool remove) override { cancels << qMakePair(index, remove); }
    void reUpload(QString) override { }
    void cancelDownload(QString, bool) override { }
    void reDownload(QString) override { }
    bool isUploading(bool) override { return false; }
    bool isDownloading(bool) override { return false; }
    // Counts openings only; no login result is reported back.
    void showLogin(QWidget *) override { ++loginWindows; }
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
    void getBucketForUpload(int source) override { bucketRequests << source; }
    void createWeike(QMap<QString, QString> fields) override { records << fields; }
};
