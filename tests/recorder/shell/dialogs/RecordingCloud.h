/*
 * Implements the cloud-panel interface as an in-memory recorder: addUserActionByQueue and
 * submitFeedback append each call, in call order, to the public actions and feedbacks lists, while
 * every other override does nothing or returns a fixed empty, false or true value. Tests read the
 * lists directly or through actionNames. instance hands out one process-wide object, so the lists
 * persist between tests until clear is called.
 */
#pragma once

#include "IKsClound.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

// Stand-in for the cloud panel that records the usage events and feedback it is given.
class RecordingCloud : public IKsClound
{
public:
    static RecordingCloud &instance();

    // Pairs of event name and info object, in the order the calls arrived; repeated events are
    // kept as separate entries.
    QList<QPair<QString, QJsonObject>> actions;
    QList<QPair<QString, QString>> feedbacks;

    // Drops the info objects so a test can compare just the sequence of names, for example
    // ["id_click_recordsetting_stop"].
    QStringList actionNames() const
    {
        QStringList names;
        for (const auto &action : actions)
            names << action.first;
        return names;
    }
    void clear()
    {
        actions.clear();
        feedbacks.clear();
    }

    // Returns the address of a member, so the pointer stays valid as long as the singleton lives.
    QObject *getObject() override { return &m_object; }
    void addCallBack(ICallBack *) override { }
    void init(QObject *) override { }
    void reserved1() override { }
    void reserved2() override { }
    void reserved3() override { }
    void addUserActionByQueue(QString action, QJsonObject info) override { actions.append({ action, info }); }
    void submitFeedback(QString feedback, QString contact) override { feedbacks.append({ feedback, contact }); }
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
