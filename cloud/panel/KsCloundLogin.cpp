// KsClound: the login state and the current user.
#include "KsClound.h"

#include "IKsCloudDriveManager.h"
#include "IKsNetWorkManager.h"
#include "IKsTransferManager.h"
#include "KsTipDialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The instant-messaging service's numbers for this product (single sign-on stays off).
constexpr qint64 kImAppId = 1400112233;
constexpr int kImAccountType = 367;

// Builds the JSON handed to showLoginWindow on every showing. The "scalefactor" application
// property is read each time, so a changed value takes effect the next time the window opens; an
// unset property gives 0.0.
QJsonObject loginWindowStyle()
{
    return QJsonObject {
        { "scalefactor", QCoreApplication::instance()->property("scalefactor").toDouble() },
        { "imSetting",
            QJsonObject { { "singleSignOn", false }, { "imModel", 0 }, { "app_id", kImAppId },
                { "accountType", kImAccountType } } },
        { "style",
            QJsonObject { { "styleID", "1" }, { "color", "#61CEE4" }, { "hoverColor", "#71D2E6" },
                { "pressColor", "#5BC1D6" }, { "disableColor", "#24B3D0" } } },
        { "leftPageInfo",
            QJsonObject { { "backgroudImage", "file:///:/rc/login_background_no_log.png" },
                { "backgroudImageOfUserInfo", "file:///:/rc/login_background_has_log.png" }, { "title", "" },
                { "leftPageFontColor", "#EEEEEE" } } },
    };
}

} // namespace

// A user counts as logged in only while m_uid is non-empty: onInfoMain sets it and
// onLoginStateChanged clears it. Each positive call emits sgnlUserLoginResult again so listeners
// can refresh, and m_avatarPath may still be empty if onAvatarData has not saved a picture yet.
bool KsClound::checkLoginStatus()
{
    if (m_uid.isEmpty())
        return false;
    emit sgnlUserLoginResult(true, m_userName, m_avatarPath);
    return true;
}

void KsClound::showLogin(QWidget *parent)
{
    IKsUserledger *login = m_networkManager ? m_networkManager->getLoginManager() : nullptr;
    if (!login) {
        qWarning() << "KsClound::showLogin: no login manager";
        return;
    }
    // The window is opened on every call, but the connect below runs once, guarded by
    // m_kickOffConnected, so slotLoginStateChanged is not invoked several times per state change.
    login->showLoginWindow(loginWindowStyle(), QList<QWidget *>(), parent);
    // One connection, however often the window is shown.
    if (!m_kickOffConnected) {
        m_kickOffConnected = true;
        connect(login->getObject(), SIGNAL(sglLoginStateChanged(LoginState)), this,
            SLOT(slotLoginStateChanged(LoginState)));
    }
}

// Returns false only when transfers are under way and the user does not confirm stopping them in
// the three-button question. m_uid is not cleared here; onLoginStateChanged clears it.
bool KsClound::logout()
{
    const bool uploads = !m_pendingUploads.isEmpty();
    const bool downloads = !m_pendingDownloads.isEmpty();
    if (uploads || downloads) {
        // Upload and download pending: the combined text; only one of them: its own text.
        const QString tip = uploads && downloads ? QObject::tr("ID_TIP_IS_UPDOWNLOADING")
            : uploads                            ? QObject::tr("ID_TIP_IS_UPLOADING")
                                                 : QObject::tr("ID_TIP_IS_DOWNLOADING");
        if (!askToStop(tip, true))
            return false;
    }
    addUserActionByQueue(QStringLiteral("id_click_logout"), QJsonObject());
    // Every pending upload and download is cancelled and dropped, each with sgnlError code 4, the
    // code KsCloundTransfers.cpp names kCancelledByUser.
    cancelAllPending(4);
    if (IKsUserledger *login = m_networkManager ? m_networkManager->getLoginManager() : nullptr)
        login->logout(QStringLiteral("PantouraLogOutSelf"), QStringLiteral("true"));
    emit sgnlLoginStateChanged(false);
    return true;
}

QJsonObject KsClound::getUserInfo()
{
    IKsUserledger *login = m_networkManager ? m_networkManager->getLoginManager() : nullptr;
    // Without a network or login manager the caller gets an empty object.
    return login ? login->getUserInfo() : QJsonObject();
}

void KsClound::onInfoMain(QJsonObject loginfo)
{
    // Replies without "success" true are ignored and leave the previous user in place.
    if (!loginfo.value("success").toBool())
        return;
    const QJsonObject data = loginfo.value("data").toObject();
    // Tokens of the reply stay out of the log: only who logged in.
    qDebug() << "KsClound::onInfoMain uid" << data.value("uid").toString();
    // m_uid must be set before requestFolders, which returns at once on an empty uid. The login is
    // reported to listeners only in onAvatarData, once the picture download ends.
    m_uid = data.value("uid").toString();
    m_userName = data.value("realname").toString();
    m_networkManager->getTransferManager()->downloadAvatar(data.value("avatar").toString());
    requestFolders();
    emit sgnlLoginStateChanged(true);
    addUserActionByQueue(QStringLiteral("id_click_login"), QJsonObject());
}

void KsClound::onDownloadAvatarHttpError(QNetworkReply::NetworkError er)
{
    qDebug() << "KsClound::onDownloadAvatarHttpError" << er;
}

void KsClound::onAvatarData(QPixmap &pixmap)
{
    // Checked against m_uid so that a late picture does not re-announce a user whose logout
    // onLoginStateChanged has already handled.
    if (m_uid.isEmpty())
        return; // logged out while the picture was on its way
    m_avatarPath.clear();
    if (!pixmap.isNull()) {
        // A folder of this process only: the name comes from the server.
        if (!m_avatarFolder)
            m_avatarFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavo-avatar-XXXXXX"));
        if (m_avatarFolder->isValid()) {
            const QString path
                = QStringLiteral("%1/%2.png").arg(m_avatarFolder->path(), QFileInfo(m_userName).fileName());
            if (pixmap.save(path))
                m_avatarPath = path;
        }
    }
    // Also without a picture: the login is complete, only its avatar is missing.
    forEachCallBack([this](ICallBack *c) { c->userStatusChanged(true, m_userName, m_avatarPath); });
    emit sgnlUserLoginResult(true, m_userName, m_avatarPath);
}

void KsClound::onLoginStateChanged(LoginState s)
{
    // Only LoggedOut and KickedOff end the session here; any other state leaves the user data
    // unchanged.
    if (s != LoggedOut && s != KickedOff)
        return;
    // Callbacks are told before the fields are cleared; they receive empty strings, not the old
    // name.
    forEachCallBack([](ICallBack *c) { c->userStatusChanged(false, QString(), QString()); });
    m_avatarPath.clear();
    m_uid.clear();
    m_userName.clear();
    emit sgnlUserLoginResult(false, QString(), QString());
    emit sgnlLoginStateChanged(false);
}

void KsClound::slotLoginStateChanged(LoginState state)
{
    // Only LoggedOut is forwarded as sglUserKickOff; KickedOff does not reach this signal.
    if (state == LoggedOut)
        emit sglUserKickOff();
}

void KsClound::onLoginWindowState(bool flag)
{
    forEachCallBack([flag](ICallBack *c) { c->loginWindowState(flag); });
}

// The questions and tips take their texts from the host program's translations (context
// QObject, as the recorder's): the panel's own file holds none of them.
bool KsClound::askToStop(const QString &tip, bool withCancel)
{
    // A modal question kept above other windows. Only an exec() result of 1 counts as agreement;
    // any other result, including closing the dialog, returns false.
    KsTipDialog dialog;
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowStaysOnTopHint);
    if (withCancel)
        dialog.setInfo(tip, QObject::tr("ID_YES"), QObject::tr("ID_NO"), QObject::tr("ID_CANCEL"), true);
    else
        dialog.setInfo(tip, QObject::tr("ID_YES"), QObject::tr("ID_NO"), false);
    return dialog.exec() == 1;
}

void KsClound::showTip(const QString &tip)
{
    // Modal notice with a single button; its result is not used.
    KsTipDialog dialog;
    dialog.setInfo(tip, QObject::tr("ID_OK"), false);
    dialog.exec();
}
