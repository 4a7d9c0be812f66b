#include "FakeClound.h"

FakeClound::FakeClound() = default;

FakeClound::~FakeClound() = default;

void FakeClound::notifyNetStatus(bool online)
{
    for (ICallBack *callBack : m_callbacks)
        callBack->netStatusChanged(online);
    emit sgnlNetStatusChanged(online);
}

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

void FakeClound::notifyLoginWindow(bool visible)
{
    for (ICallBack *callBack : m_callbacks)
        callBack->loginWindowState(visible);
}

QObject *FakeClound::getObject()
{
    return this;
}

void FakeClound::addCallBack(ICallBack *callBack)
{
    record(QStringLiteral("addCallBack"));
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

void FakeClound::submitFeedback(QString, QString)
{
    record(QStringLiteral("submitFeedback"));
    emit sgnlSubmitResult(loggedIn);
}

bool FakeClound::checkLoginStatus()
{
    record(QStringLiteral("checkLoginStatus"));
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

void FakeClound::uploadFiles(QMap<QString, QPair<QString, QString>>, bool)
{
    record(QStringLiteral("uploadFiles"));
}

void FakeClound::downloadFiles(QMap<QString, QPair<QString, QString>>)
{
    record(QStringLiteral("downloadFiles"));
}

void FakeClound::cancelUpload(QString, bool)
{
    record(QStringLiteral("cancelUpload"));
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
    return true;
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
    if (logoutAnswer && loggedIn)
        notifyUser(false, QString(), QString());
    return logoutAnswer;
}

QJsonObject FakeClound::getUserInfo()
{
    record(QStringLiteral("getUserInfo"));
    return QJsonObject();
}

QString FakeClound::getSaveFileName(
    QWidget *, const QString &, const QString &, const QString &, const QString &, bool, bool, bool)
{
    record(QStringLiteral("getSaveFileName"));
    return QString();
}

QStringList FakeClound::getOpenFileNames(
    QWidget *, const QString &, const QString &, const QString &, QString *, bool, bool, bool)
{
    record(QStringLiteral("getOpenFileNames"));
    return QStringList();
}

void FakeClound::getBucketForUpload(int)
{
    record(QStringLiteral("getBucketForUpload"));
}

void FakeClound::createWeike(QMap<QString, QString>)
{
    record(QStringLiteral("createWeike"));
}
