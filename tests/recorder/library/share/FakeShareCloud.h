/*
 * Provides a test double for the cloud interface. One process-wide FakeShareCloud, the object
 * IKsClound::getInstance returns, logs uploads, cancels, usage actions, bucket requests, login
 * windows and lesson records in public fields for tests to read. It never answers on its own. Its
 * FakeSharePanel member is the QObject handed out by getObject, so code that connects to the
 * cloud's signals connects to the panel, and tests emit those signals to play the cloud's replies.
 * reset empties every log, logs the user out and drops the registered callbacks, so it belongs at
 * the start of each test.
 */
#pragma once

#include "IKsClound.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

// The cloud panel's signals, with the signatures the recorder connects by.
class FakeSharePanel : public QObject
{
    Q_OBJECT

signals:
    void sgnlUploadStart(QString index, bool succeed, IKsClound::FileInfo info);
    void sgnlUploadProgress(QString index, int val);
    void sgnlUploadFinished(QString index, bool succeed);
    void sgnlError(QString index, int type);
    void sgnlUserLoginResult(const bool &login, const QString &avatar, const QString &name);
    void sgnlLoginStateChanged(bool loggedIn);
    void sigBucketResult(const QJsonObject &result);
    void sigCreateWeikeResult(const QJsonObject &result);
};

// Stand-in for the cloud panel that records what it is asked and answers only when a test
// makes it.
class FakeShareCloud : public IKsClound
{
public:
    static FakeShareCloud &instance();
    void reset();

    // Carries only the signals; a test emits them on this object to stand in for the cloud's
    // answers.
    FakeSharePanel panel;
    QStringList usage;
    QList<TransferMap> uploads;
    QList<QPair<QString, bool>> cancels;
    QList<QMap<QString, QString>> records;
    int bucketRequests = 0;
    int loginWindows = 0;
    // Read by checkLoginStatus; while it is true, each such check also emits sgnlUserLoginResult
    // on the panel.
    bool loggedIn = false;
    // Raw pointers that the fake does not own; reset forgets them, and reportLoginWindow calls
    // them in the order they were added.
    QList<ICallBack *> callBacks;

    // The login window appears or goes, as the panel reports it to its listeners.
    void reportLoginWindow(bool shown)
    {
        for (ICallBack *callBack : callBacks)
            callBack->loginWindowState(shown);
    }

    QObject *getObject() override { return &panel; }
    void addCallBack(ICallBack *callBack) override { callBacks << callBack; }
    void init(QObject *) override { }
    void reserved1() override { }
    void reserved2() override { }
    void reserved3() override { }
    void addUserActionByQueue(QString action, QJsonObject) override { usage << action; }
    void submitFeedback(QString, QString) override { }
    bool checkLoginStatus() override;
    QString getUploadPath() override { return QString(); }
    void uploadFilesAutoRename(QMap<QString, QPair<QString, QString>>) override { }
    // Only the file map is kept; the flag is dropped, like every argument of the no-op overrides
    // here.
    void uploadFiles(QMap<QString, QPair<QString, QString>> files, bool) override { uploads << files; }
    void downloadFiles(QMap<QString, QPair<QString, QString>>) override { }
    void cancelUpload(QString index, bool remove) override { cancels << qMakePair(index, remove); }
    void reUpload(QString) override { }
    void cancelDownload(QString, bool) override { }
    void reDownload(QString) override { }
    bool isUploading(bool) override { return false; }
    bool isDownloading(bool) override { return false; }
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
    // Only counts the request; the bucket answer comes when a test emits sigBucketResult on the
    // panel.
    void getBucketForUpload(int) override { ++bucketRequests; }
    void createWeike(QMap<QString, QString> fields) override { records << fields; }
};
