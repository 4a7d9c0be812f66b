#include "KsClound.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileDialog>
#include <QMutex>
#include <QTimer>
#include <QVariant>

#include <mutex>

namespace {

// Error codes of the transfer signals: an upload or a download that the network stopped.
const int kUploadNetworkError = 3;
const int kDownloadNetworkError = 2;

// Without a network monitor the first state report follows init as the real panel's does.
const int kFirstNetStateMs = 200;

const int kMaxKeptActions = 1000;

} // namespace

IKsClound *IKsClound::getInstance()
{
    static std::once_flag once;
    static KsClound *panel = nullptr;
    // Never destroyed: callers keep the pointer until the process ends.
    std::call_once(once, [] { panel = new KsClound; });
    return panel;
}

KsClound::KsClound()
{
    qRegisterMetaType<IKsClound::FileInfo>("IKsClound::FileInfo");
}

KsClound::~KsClound() = default;

QObject *KsClound::getObject()
{
    return this;
}

void KsClound::addCallBack(ICallBack *callBack)
{
    m_callbacks.append(callBack);
}

void KsClound::init(QObject *owner)
{
    qDebug() << "KsClound::init" << owner;
    if (m_initialised)
        return;
    m_initialised = true;
    QTimer::singleShot(kFirstNetStateMs, this, [this] { onNetWorkStateChanged(false); });
}

void KsClound::reserved1() { }

void KsClound::reserved2() { }

void KsClound::reserved3() { }

void KsClound::onNetWorkStateChanged(bool online)
{
    m_online = online;
    for (ICallBack *callBack : m_callbacks)
        callBack->netStatusChanged(online);
    emit sgnlNetStatusChanged(online);
}

void KsClound::addUserActionByQueue(QString action, QJsonObject info)
{
    const QVariant uuid = qApp ? qApp->property("app_uuid") : QVariant();
    info.insert(QStringLiteral("uuid"), uuid.toString());
    qDebug() << "KsClound::addUserActionByQueue" << action << info;
    m_userActions.append(qMakePair(action, info));
    // Kept for inspection only; a long session must not grow it without end.
    if (m_userActions.size() > kMaxKeptActions)
        m_userActions.removeFirst();
}

void KsClound::submitFeedback(QString feedback, QString contact)
{
    qDebug() << "KsClound::submitFeedback" << feedback.size() << contact.size() << "nobody is logged in";
    emit sgnlSubmitResult(false);
}

bool KsClound::checkLoginStatus()
{
    return false;
}

QString KsClound::getUploadPath()
{
    // No user and no default folder.
    return QStringLiteral("/wpan//");
}

void KsClound::uploadFilesAutoRename(QMap<QString, QPair<QString, QString>> files)
{
    uploadFiles(files, false);
}

void KsClound::uploadFiles(QMap<QString, QPair<QString, QString>> files, bool retryable)
{
    qDebug() << "KsClound::uploadFiles" << files.keys() << retryable << "no network";
    // Reported as a network failure so that no caller waits for an upload that never starts.
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        emit sgnlError(it.key(), kUploadNetworkError);
}

void KsClound::downloadFiles(QMap<QString, QPair<QString, QString>> files)
{
    qDebug() << "KsClound::downloadFiles" << files.keys() << "no network";
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        emit sgnlError(it.key(), kDownloadNetworkError);
}

void KsClound::cancelUpload(QString, bool) { }

void KsClound::reUpload(QString index)
{
    emit sgnlError(index, kUploadNetworkError);
}

void KsClound::cancelDownload(QString, bool) { }

void KsClound::reDownload(QString index)
{
    emit sgnlError(index, kDownloadNetworkError);
}

bool KsClound::isUploading(bool)
{
    return true;
}

bool KsClound::isDownloading(bool)
{
    return true;
}

void KsClound::showLogin(QWidget *parent)
{
    qDebug() << "KsClound::showLogin" << parent << "login is not available in this build";
}

bool KsClound::logout()
{
    qDebug() << "KsClound::logout"
             << "uploading:" << false << "downloading:" << false;
    addUserActionByQueue(QStringLiteral("id_click_logout"), QJsonObject());
    emit sgnlLoginStateChanged(false);
    return true;
}

QJsonObject KsClound::getUserInfo()
{
    return QJsonObject();
}

QString KsClound::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
    const QString &fileName, bool, bool localEnabled, bool)
{
    // Only the local side of the file dialog exists.
    if (!localEnabled)
        return QString();
    const QString start = fileName.isEmpty() ? dir : dir + QLatin1Char('/') + fileName;
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

QStringList KsClound::getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
    const QString &filter, QString *, bool, bool localEnabled, bool multiSelect)
{
    if (!localEnabled)
        return QStringList();
    if (multiSelect)
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
    const QString file = QFileDialog::getOpenFileName(parent, caption, dir, filter);
    return file.isEmpty() ? QStringList() : QStringList { file };
}

void KsClound::getBucketForUpload(int source)
{
    // A request that cannot be sent answers nothing, as a failed one does.
    qDebug() << "KsClound::getBucketForUpload" << source << "no network";
}

void KsClound::createWeike(QMap<QString, QString> fields)
{
    qDebug() << "KsClound::createWeike" << fields.keys() << "no network";
}
