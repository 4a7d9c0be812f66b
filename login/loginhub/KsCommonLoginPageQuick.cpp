// The account login page's second half: the quick-login view, the remembered users the store
// offers, and the avatar pictures.
#include "KsCommonLoginPage.h"

#include "KsLineEdit.h"
#include "KsLoginWidgetStyle.h"
#include "KsMaskLabel.h"
#include "QReplyTimeout.h"

#include <QEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPixmap>

using KsLoginWidgetStyle::px;

namespace {

// An avatar is a small picture: anything larger is not one, and is not read.
constexpr qint64 maxAvatarBytes = 1024 * 1024;

// Avatar addresses come from the server and from other programs: only web pictures are fetched.
bool isWebUrl(const QString &text)
{
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

// --- views -------------------------------------------------------------------------------

void KsCommonLoginPage::showLoginView(const QString &view)
{
    // Only these two view names do anything; any other text leaves every view as it is. In both
    // views the switch row follows m_quickUserPresent, so the row shows only while a quick-login
    // user is held.
    if (view == QLatin1String("accountLogin")) {
        m_accountView->show();
        m_switchQuickRow->setVisible(m_quickUserPresent);
        m_quickView->hide();
    } else if (view == QLatin1String("quickLogin")) {
        // This clears an error left by an earlier failed check. When auto login is supported,
        // simply showing the quick view starts a check of the selected user, with no click needed.
        m_quickErrorLabel->clear();
        m_accountView->hide();
        m_switchQuickRow->setVisible(m_quickUserPresent);
        m_quickView->show();
        if (m_supportAutoLogin)
            checkQuckLoginInfo();
    }
}

// m_viewMode is 2 while the quick view is up and 1 for the account view. The left page content is
// hidden only while the quick view shows.
void KsCommonLoginPage::slotClickedSwitchQuickLogin(bool)
{
    m_viewMode = 2;
    emit sigLeftPageContentVisible(false);
    showLoginView(QStringLiteral("quickLogin"));
}

void KsCommonLoginPage::slotClickedSwitchAccountLoginBtn(bool)
{
    m_viewMode = 1;
    emit sigLeftPageContentVisible(true);
    showLoginView(QStringLiteral("accountLogin"));
}

// --- quick login -------------------------------------------------------------------------

void KsCommonLoginPage::slotSendQuckLoginUserInfo(QJsonObject user)
{
    // Until the account view exists, the offered user is dropped without being stored.
    if (!m_accountView)
        return;
    m_selectedUser = user;
    m_viewMode = 2;
    m_quickUserPresent = true;
    emit sigLeftPageContentVisible(false);
    // The shown name falls back to "username" when "realname" is missing or empty, so
    // {"username":"a1"} shows "a1". The avatar address is stored even when it is not a web one.
    QString name = user.value(QLatin1String("realname")).toString();
    if (name.isEmpty())
        name = user.value(QLatin1String("username")).toString();
    loadQuckLoginAvatar(user.value(QLatin1String("avatar")).toString());
    m_quickNameLabel->setText(name);
    showLoginView(QStringLiteral("quickLogin"));
}

bool KsCommonLoginPage::eventFilter(QObject *watched, QEvent *event)
{
    // This only runs on widgets this page filters. Returning true swallows the press, so the
    // avatar itself never sees it.
    if (watched == m_quickAvatar && event->type() == QEvent::MouseButtonPress) {
        checkQuckLoginInfo();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void KsCommonLoginPage::checkQuckLoginInfo()
{
    // Only the username travels. With no user selected this sends an empty string, because a
    // missing key reads as an empty value.
    emit sigCheckQuckLoginInfo(m_selectedUser.value(QLatin1String("username")).toString());
}

void KsCommonLoginPage::slotCheckQuckLoginInfoResult(QJsonObject user, bool ok)
{
    if (!m_accountView)
        return;
    // On success the error is cleared and the uid and token are passed on, along with the current
    // remember choice.
    if (ok) {
        m_quickErrorLabel->clear();
        emit sigQuckLoginProcess(user.value(QLatin1String("uid")).toString(),
            user.value(QLatin1String("token")).toString(), m_rememberPassword, false);
        return;
    }
    const QString overtime = QObject::tr("ID_QUCKLOGIN_OVERTIME");
    emit sigGoToNoGeneralTips(overtime, QString());
    m_quickErrorLabel->setText(overtime);
    // The user is dropped before showLoginView runs, because that method reads m_quickUserPresent;
    // resetting it first hides the switch row on the account view.
    m_selectedUser = QJsonObject();
    m_quickUserPresent = false;
    m_viewMode = 1;
    emit sigLeftPageContentVisible(true);
    showLoginView(QStringLiteral("accountLogin"));
}

// --- remembered users --------------------------------------------------------------------

void KsCommonLoginPage::takeOverUser(const QJsonObject &user)
{
    m_shownRememberedUser = user;
    // Named first, so that filling the edit is not taken for a new account.
    m_rememberedUserName = user.value(QLatin1String("userName")).toString();
    m_accountEdit->setText(m_rememberedUserName);
}

void KsCommonLoginPage::applyRememberedPassword(const QJsonObject &user)
{
    // Only the string "1" counts. A JSON number 1 reads as an empty string here, so it takes the
    // else branch and clears the password.
    if (user.value(QLatin1String("remPassword")).toString() == QLatin1String("1")) {
        m_selectedUser = user;
        // The whole remembered password: a shortened one could never log in.
        m_passwordText = user.value(QLatin1String("token")).toString();
        m_passwordEdit->setText(m_passwordText);
        setRemember(true);
    } else {
        m_passwordText.clear();
        setRemember(false);
        m_passwordEdit->clear();
    }
}

void KsCommonLoginPage::forgetTakenOverAccount()
{
    m_rememberedUserName.clear();
    m_passwordText.clear();
    clearInputs();
}

void KsCommonLoginPage::slotLoginUserData(QJsonObject user)
{
    if (!m_accountView)
        return;
    takeOverUser(user);
    applyRememberedPassword(user);
    // A fresh registration wins over the remembered account. The avatar below still comes from
    // m_shownRememberedUser, which forgetTakenOverAccount leaves set.
    if (m_justRegistered) {
        forgetTakenOverAccount();
        m_rememberedUserName = m_registeredUserName;
        m_accountEdit->setText(m_registeredUserName);
    }
    loadAccountAvatar(m_shownRememberedUser.value(QLatin1String("userAvatar")).toString());
}

void KsCommonLoginPage::slotUserAccountForLogin(QJsonObject user)
{
    if (!m_accountView)
        return;
    takeOverUser(user);
    loadAccountAvatar(user.value(QLatin1String("userAvatar")).toString());
    applyRememberedPassword(user);
}

void KsCommonLoginPage::slotUserOtherUserAccount()
{
    if (m_accountView)
        forgetTakenOverAccount();
}

void KsCommonLoginPage::slotNullLoginUserData(QString type)
{
    if (!m_accountView)
        return;
    // "QueryAfterDel" also drops the shown remembered user. Any other type clears the inputs only
    // when no remembered name is held, so a taken-over account survives an empty answer.
    if (type == QLatin1String("QueryAfterDel")) {
        forgetTakenOverAccount();
        m_shownRememberedUser = QJsonObject();
    } else if (m_rememberedUserName.isEmpty()) {
        forgetTakenOverAccount();
    }
}

void KsCommonLoginPage::slotRemRegAndFindPasswordUser(QString userName, QString type)
{
    // The "reg" case only stores values, so it needs no view. slotLoginUserData uses the stored
    // name on its next call.
    if (type == QLatin1String("reg")) {
        m_justRegistered = 1;
        m_registeredUserName = userName;
    } else if (type == QLatin1String("findpassword") && m_accountView) {
        clearPassword();
        setError(QString());
    }
}

// --- avatars -----------------------------------------------------------------------------

void KsCommonLoginPage::setDefaultAvatar(bool set)
{
    // Passing false does nothing. The default picture is drawn at 80 scaled units, while
    // downloaded pictures are drawn at 32.
    if (!set || !m_accountAvatar)
        return;
    const int side = px(80, m_scale);
    m_accountAvatar->setPixmap(QPixmap(KsLoginWidgetStyle::imagePath(QStringLiteral("head_boy.png")))
                                   .scaled(side, side, Qt::IgnoreAspectRatio));
}

void KsCommonLoginPage::slotHeadShowError(QNetworkReply::NetworkError code)
{
    if (code != QNetworkReply::NoError)
        setDefaultAvatar(true);
}

// A rejected address is not stored, so the earlier address and its picture stay in place.
void KsCommonLoginPage::loadAccountAvatar(const QString &url)
{
    // Any address but a web one counts as "null": no picture.
    if (url.isEmpty() || url == QLatin1String("null") || !isWebUrl(url))
        return;
    m_accountAvatarUrl = url;
    requestAvatar(url);
}

void KsCommonLoginPage::loadQuckLoginAvatar(const QString &url)
{
    // The quick address is stored even when it is not fetched. A download still running for an
    // older address then no longer matches, so it cannot reach the quick avatar.
    m_quickAvatarUrl = url;
    if (isWebUrl(url))
        requestAvatar(url);
}

void KsCommonLoginPage::requestAvatar(const QString &url)
{
    QNetworkReply *reply = m_network->get(QNetworkRequest(QUrl(url)));
    // The download is aborted as soon as either the bytes received or the announced total pass 1
    // MiB. When the total is unknown it is -1, so only the received count matters. The lambda is
    // tied to the reply and goes away with it.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > maxAvatarBytes || total > maxAvatarBytes)
            reply->abort();
    });
    // A host that never answers must not keep a transfer open for the page's life.
    new QReplyTimeout(reply, m_avatarTimeoutMs);
}

void KsCommonLoginPage::slotAvatarFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    const QString url = reply->url().toString();
    // An aborted transfer finishes with an error, so it is rejected here. The size is checked
    // again because a reply can finish before any progress report arrives.
    if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() <= maxAvatarBytes) {
        QPixmap picture;
        if (picture.loadFromData(reply->readAll())) {
            const int side = px(32, m_scale);
            picture = picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // Replies are matched by address, so a late reply for a replaced address is dropped.
            // When both avatars use the same address, both get the picture.
            if (m_accountAvatar && url == m_accountAvatarUrl)
                m_accountAvatar->setPixmap(picture);
            if (m_quickAvatar && url == m_quickAvatarUrl)
                m_quickAvatar->setPixmap(picture);
        }
    }
    // Every reply past the null check is released here, whether or not its picture was used.
    reply->deleteLater();
}
