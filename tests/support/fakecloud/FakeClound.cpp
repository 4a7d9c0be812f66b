/*
 * FakeClound implements the cloud interface by recording each call, passing its name to record.
 * Most calls also append their arguments to lists that tests can inspect. Answers come from public
 * fields: uploadingAnswer, logoutAnswer, loggedIn, openFileNamesAnswer and saveFileNameAnswer.
 * Tests raise cloud events through the notify methods: each one calls every registered ICallBack
 * in order, and notifyNetStatus and notifyUser then emit the matching signals. reset returns
 * everything to the starting answers between tests.
 */
#include "FakeClound.h"

FakeClound::FakeClound() = default;

FakeClound::~FakeClound() = default;

QStringList FakeClound::actionNames() const
{
    // Names come back in the order they were queued, and duplicates are kept.
    QStringList names;
    for (const auto &action : m_userActions)
        names << action.first;
    return names;
}

// Registered callbacks are dropped as well, so a caller must call addCallBack again after reset.
// The answers go back to true, except loggedIn, which becomes false.
void FakeClound::reset()
{
    m_calls.clear();
    uploadingAnswer = true;
    online = true;
    m_callbacks.clear();
    m_userActions.clear();
    m_feedbacks.clear();
    m_uploads.clear();
    m_downloads.clear();
    openFileNamesAnswer.clear();
    saveFileNameAnswer.clear();
    m_lastSaveDialog.clear();
    m_uploadRetryFlags.clear();
    m_cancels.clear();
    m_bucketRequests.clear();
    m_weikeRecords.clear();
    m_userName.clear();
    m_avatarPath.clear();
    logoutAnswer = true;
    loggedIn = false;
}

// The parameter only travels to the callbacks and the signal; the online field is left as it is.
void FakeClound::notifyNetStatus(bool online)
{
    for (ICallBack *callBack : m_callbacks)
        callBack->netStatusChanged(online);
    emit sgnlNetStatusChanged(online);
}

// Name and avatar are kept only for a login. A logout clears them, so callbacks, signals and later
// checkLoginStatus calls see empty values.
void FakeClound::notifyUser(bool in, const QString &name, const QString &avatarPath)
{
    loggedIn = in;
    m_userName = in ? name : QString();
    m_avatarPath = in ? avatarPath : QString();
    for (ICallBack *callBack : m_callbacks)
        callBack->userStatusChanged(in, m_userName, m_avatarPath);
    emit sgnlUserLoginResult(in, m_userName, m_avatarPath);
    emit sgnlLoginStateChanged(in);
}

// Only the callbacks hear about the login window; no signal is emitted.
void FakeClound::notifyLoginWindow(bool visible)
{
    for (ICallBack *callBack : m_callbacks)
        callBack->loginWindowState(visible);
}

// Callers connect to the signals through the returned object, which is this one.
QObject *FakeClound::getObject()
{
    return this;
}

void FakeClound::addCallBack(ICallBack *callBack)
{
    record(QStringLiteral("addCallBack"));
    // There is no duplicate check, so a callback added twice is notified twice.
    m_callbacks.append(callBack);
}

void FakeClound::init(QObject *)
{
    record(QStringLiteral("init"));
}

void FakeClound::reserved1()
{
    record(QStringLiteral("reserved1"));
}

void FakeClound::reserved2()
{
    record(QStringLiteral("reserved2"));
}

void FakeClound::reserved3()
{
    record(QStringLiteral("reserved3"));
}

void FakeClound::addUserActionByQueue(QString action, QJsonObject info)
{
    record(QStringLiteral("addUserActionByQueue"));
    m_userActions.append(qMakePair(action, info));
}

void FakeClound::submitFeedback(QString feedback, QString contact)
{
    record(QStringLiteral("submitFeedback"));
    m_feedbacks.append(qMakePair(feedback, contact));
    // The submit result mirrors loggedIn, so feedback succeeds only while logged in.
    emit sgnlSubmitResult(loggedIn);
}

bool FakeClound::checkLoginStatus()
{
    record(QStringLiteral("checkLoginStatus"));
    // A login result is emitted only when logged in, carrying the stored name and avatar.
    if (loggedIn)
        emit sgnlUserLoginResult(true, m_userName, m_avatarPath);
    return loggedIn;
}

QString FakeClound::getUploadPath()
{
    record(QStringLiteral("getUploadPath"));
    return QStringLiteral("/wpan//");
}

void FakeClound::uploadFilesAutoRename(QMap<QString, QPair<QString, QString>>)
{
    record(QStringLiteral("uploadFilesAutoRename"));
}

void FakeClound::uploadFiles(QMap<QString, QPair<QString, QString>> files, bool retryable)
{
    record(QStringLiteral("uploadFiles"));
    // The two lists grow together, so entry i of each belongs to the same call.
    m_uploads.append(files);
    m_uploadRetryFlags.append(retryable);
}

void FakeClound::downloadFiles(QMap<QString, QPair<QString, QString>> files)
{
    record(QStringLiteral("downloadFiles"));
    m_downloads.append(files);
}

void FakeClound::cancelUpload(QString index, bool remove)
{
    record(QStringLiteral("cancelUpload"));
    m_cancels.append(qMakePair(index, remove));
}

void FakeClound::reUpload(QString)
{
    record(QStringLiteral("reUpload"));
}

void FakeClound::cancelDownload(QString, bool)
{
    record(QStringLiteral("cancelDownload"));
}

void FakeClound::reDownload(QString)
{
    record(QStringLiteral("reDownload"));
}

bool FakeClound::isUploading(bool)
{
    record(QStringLiteral("isUploading"));
    // The argument is ignored; the answer comes only from uploadingAnswer.
    return uploadingAnswer;
}

bool FakeClound::isDownloading(bool)
{
    record(QStringLiteral("isDownloading"));
    return true;
}

void FakeClound::showLogin(QWidget *)
{
    record(QStringLiteral("showLogin"));
}

bool FakeClound::logout()
{
    record(QStringLiteral("logout"));
    // notifyUser runs only when the logout answer is true and a user is logged in. The answer is
    // returned even when nobody was logged in.
    if (logoutAnswer && loggedIn)
        notifyUser(false, QString(), QString());
    return logoutAnswer;
}

QJsonObject FakeClound::getUserInfo()
{
    record(QStringLiteral("getUserInfo"));
    return QJsonObject();
}

QString FakeClound::getSaveFileName(QWidget *, const QString &caption, const QString &dir, const QString &filter,
    const QString &fileName, bool cloudEnabled, bool localEnabled, bool fixedName)
{
    record(QStringLiteral("getSaveFileName"));
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // Flags are stored as "1" or "0", in the order caption, dir, filter, fileName, cloud, local,
    // fixed.
    m_lastSaveDialog
        = QStringList { caption, dir, filter, fileName, flag(cloudEnabled), flag(localEnabled), flag(fixedName) };
    return saveFileNameAnswer;
}

QStringList FakeClound::getOpenFileNames(
    QWidget *, const QString &, const QString &, const QString &, QString *, bool, bool, bool)
{
    record(QStringLiteral("getOpenFileNames"));
    // The selected-filter pointer and the flags are ignored; the prepared list is returned as is.
    return openFileNamesAnswer;
}

void FakeClound::getBucketForUpload(int source)
{
    record(QStringLiteral("getBucketForUpload"));
    // Each requested source is kept in call order.
    m_bucketRequests.append(source);
}

void FakeClound::createWeike(QMap<QString, QString> fields)
{
    record(QStringLiteral("createWeike"));
    m_weikeRecords.append(fields);
}
