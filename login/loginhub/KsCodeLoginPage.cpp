/*
 * Shows the QR-code login page. One QR view and one confirm view fill the same area, and only one
 * of them is visible at a time. A network-error overlay covers the QR picture. initWidget must run
 * before any slot, because it builds every widget. Network checks go out as
 * siggetNetworkStatusbythread with a type tag, and sltNetworkStatus routes the answer by that tag.
 * A successful "GeneratorLoginCode" check leads to sglGeneratorLoginCode, then sltSendLoginCode
 * shows the picture and emits sglStartCodeLogin. After a scan, the confirm view shows the user's
 * name and avatar until sltCodeLoginResult closes the window or shows an error.
 */
#include "KsCodeLoginPage.h"

#include "KsLoginPageSheets.h"
#include "KsLoginTimings.h"
#include "KsLoginWidgetStyle.h"
#include "KsMaskLabel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using KsLoginWidgetStyle::decimal;
using KsLoginWidgetStyle::px;

namespace {

// Sizes are unscaled pixels. Each one is multiplied through px(value, m_scale) wherever it is
// used.
constexpr int kPageWidth = 500;
constexpr int kPageHeight = 472;
constexpr int kQrSide = 180;
constexpr int kQrTop = 73;
constexpr int kAvatarSide = 80;
// The opacity of the QR picture while the network error is shown.
constexpr double kDimmedOpacity = 0.2;
// An avatar is a small picture; anything larger is not one and is not read.
constexpr qint64 kAvatarMaxBytes = 1024 * 1024;

bool isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

// Only stores the scale. No widget exists until initWidget runs.
KsCodeLoginPage::KsCodeLoginPage(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    setObjectName(QStringLiteral("KsCodeLoginPage"));
}

KsCodeLoginPage::~KsCodeLoginPage()
{
    // The manager dies with the page's children; its reply must not report into a page that
    // is already half destroyed.
    dropAvatarReply();
}

// A key that is missing from the settings gives an empty string.
QString KsCodeLoginPage::setting(const char *key) const
{
    return m_settings.value(QLatin1String(key)).toString();
}

void KsCodeLoginPage::initWidget(const QMap<QString, QVariant> &settings)
{
    m_settings = settings;
    // The manager is a child of the page, so it is destroyed with the page's children.
    m_avatarNetwork = new QNetworkAccessManager(this);
    buildQrView();
    buildConfirmView();
    buildOverlay();
    m_qrView->show();
    m_confirmView->hide();
}

// Every view covers the whole page from 0,0. Which one shows is decided only by show() and hide().
QWidget *KsCodeLoginPage::makeView(const char *name)
{
    auto *view = new QWidget(this);
    view->setObjectName(QLatin1String(name));
    view->setAttribute(Qt::WA_StyledBackground);
    view->setGeometry(0, 0, px(kPageWidth, m_scale), px(kPageHeight, m_scale));
    view->setStyleSheet(QStringLiteral("QWidget{background-color:#ffffff;border-radius:0px;}"));
    return view;
}

QLabel *KsCodeLoginPage::makeLabel(QWidget *parent, double fontSize, const QString &color, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(KsLoginPageSheets::labelSheet(m_scale, fontSize, color));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Names and server messages come from outside: never read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Both text buttons get the same object name, "backCodePageButton", including the refresh button.
QPushButton *KsCodeLoginPage::makeTextButton(QWidget *parent, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("backCodePageButton"));
    button->setStyleSheet(KsLoginPageSheets::textButtonSheet(
        m_scale, 18, setting("color"), setting("hoverColor"), setting("pressColor")));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void KsCodeLoginPage::buildQrView()
{
    m_qrView = makeView("qrView");
    auto *layout = new QVBoxLayout(m_qrView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(px(32, m_scale));
    layout->setAlignment(Qt::AlignCenter);
    layout->addSpacing(px(kQrTop, m_scale));

    m_qrLabel = makeLabel(m_qrView, 14, QStringLiteral("#666666"), "qrPictureLabel");
    m_qrLabel->setFixedSize(px(kPageWidth, m_scale), px(kQrSide, m_scale));
    // The picture sits at the top of its 180-pixel slot, directly under the top spacing.
    m_qrLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // The effect belongs to the label and is only ever dimmed or restored by
    // setNetworkErrorVisible.
    m_qrOpacity = new QGraphicsOpacityEffect(m_qrLabel);
    m_qrOpacity->setOpacity(1.0);
    m_qrLabel->setGraphicsEffect(m_qrOpacity);
    layout->addWidget(m_qrLabel);

    m_hintLabel = makeLabel(m_qrView, 18, QStringLiteral("#666666"), "scanHintLabel");
    m_hintLabel->setFixedWidth(px(kPageWidth, m_scale));
    // The hint text depends on the "appname" setting, and only the value "Gradeon" picks the first
    // key.
    m_hintLabel->setText(setting("appname") == QLatin1String("Gradeon") ? QObject::tr("ID_USE_OYLACLASSAPP")
                                                                         : QObject::tr("ID_USE_WEIXIN_OYLACLASSAPP"));
    layout->addWidget(m_hintLabel);

    m_refreshButton = makeTextButton(m_qrView, QObject::tr("ID_REFRESH"));
    // The refresh button is visible only while the network error is shown.
    m_refreshButton->hide();
    connect(m_refreshButton, &QPushButton::clicked, this, &KsCodeLoginPage::slotClickedRefreshBtn);
    layout->addWidget(m_refreshButton, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void KsCodeLoginPage::buildConfirmView()
{
    m_confirmView = makeView("confirmView");
    auto *layout = new QVBoxLayout(m_confirmView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(px(20, m_scale));
    layout->setAlignment(Qt::AlignCenter);
    layout->addSpacing(px(38, m_scale));

    auto *avatarRow = new QWidget(m_confirmView);
    avatarRow->setFixedSize(px(kPageWidth, m_scale), px(kAvatarSide, m_scale));
    auto *rowLayout = new QHBoxLayout(avatarRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setAlignment(Qt::AlignCenter);
    m_avatarLabel = new KsMaskLabel(avatarRow);
    m_avatarLabel->setObjectName(QStringLiteral("avatarLabel"));
    m_avatarLabel->setFixedSize(px(kAvatarSide, m_scale), px(kAvatarSide, m_scale));
    m_avatarLabel->setPixmap(QPixmap(KsLoginWidgetStyle::imagePath(QStringLiteral("head_boy.png")))
                                 .scaled(m_avatarLabel->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    rowLayout->addWidget(m_avatarLabel);
    layout->addWidget(avatarRow);

    m_nameLabel = makeLabel(m_confirmView, 16, QStringLiteral("#666666"), "nameLabel");
    m_nameLabel->setFixedSize(px(kPageWidth, m_scale), px(30, m_scale));
    layout->addWidget(m_nameLabel);

    auto *prompt = makeLabel(m_confirmView, 18, QStringLiteral("#666666"), "confirmPromptLabel");
    prompt->setFixedSize(px(kPageWidth, m_scale), px(30, m_scale));
    prompt->setText(QObject::tr("ID_LOGIN_CONFIRM_ON_PHONE"));
    layout->addWidget(prompt);

    auto *back = makeTextButton(m_confirmView, QObject::tr("ID_LOGIN_BACK_SCAN_CODE"));
    connect(back, &QPushButton::clicked, this, &KsCodeLoginPage::slotClickedbackCodePageBtn);
    layout->addWidget(back, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addSpacing(px(100, m_scale));

    m_messageLabel = makeLabel(m_confirmView, 14, QStringLiteral("#ff4141"), "messageLabel");
    m_messageLabel->setFixedWidth(px(kPageWidth, m_scale));
    layout->addWidget(m_messageLabel);
    layout->addSpacing(px(20, m_scale));
}

void KsCodeLoginPage::buildOverlay()
{
    // The overlay is a child of the page, not of a view, so it stays in place when the views swap.
    // Its x position of 160 centres it, because (500 - 180) / 2 = 160, and its top matches kQrTop,
    // so it covers exactly the QR picture.
    m_overlay = new QWidget(this);
    m_overlay->setObjectName(QStringLiteral("networkErrorOverlay"));
    m_overlay->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;}"));
    m_overlay->setGeometry(px(160, m_scale), px(kQrTop, m_scale), px(kQrSide, m_scale), px(kQrSide, m_scale));
    auto *layout = new QVBoxLayout(m_overlay);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignCenter);
    const QString sheet = QStringLiteral("QLabel{border:0px;background-color:transparent;font-family:Microsoft YaHei;"
                                         "font-size:%1px;font-weight:bold;color:#333333;}")
                              .arg(decimal(16, m_scale));
    // The 65-pixel spacings above and below put the two lines in the middle of the 180-pixel
    // square.
    layout->addSpacing(px(65, m_scale));
    const char *keys[] = { "ID_NetWork_ERROR", "ID_NetWork_CHECK" };
    for (const char *key : keys) {
        auto *label = new QLabel(QObject::tr(key), m_overlay);
        label->setStyleSheet(sheet);
        label->setFixedWidth(px(kQrSide, m_scale));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        // This compares pointers, so the 8-pixel gap goes only between the first label and the
        // second.
        if (key != keys[0])
            layout->addSpacing(px(8, m_scale));
        layout->addWidget(label);
    }
    layout->addSpacing(px(65, m_scale));
    layout->addStretch();
    m_overlay->hide();
    // Raised so that it lies above both views, which were created before it.
    m_overlay->raise();
}

void KsCodeLoginPage::checkNetworkStatus(const QString &type)
{
    // While the error state is on, these checks are not sent. The refresh and back buttons emit
    // directly and are not blocked by it.
    if (!m_networkError)
        emit siggetNetworkStatusbythread(type);
}

void KsCodeLoginPage::sltNetworkStatus(bool ok, QString type)
{
    if (type == QLatin1String("GeneratorLoginCode")) {
        // The code is requested whether or not the network is up. A failed check then also shows
        // the error.
        emit sglGeneratorLoginCode();
        if (!ok)
            enterNetworkError();
    } else if (type == QLatin1String("ReGeneratorLoginCode")) {
        // A refresh made while still offline leaves the error state and the overlay as they are.
        if (!ok)
            return;
        m_networkError = false;
        setNetworkErrorVisible(false);
        // A new code is requested only after the error has been cleared.
        emit sglGeneratorLoginCode();
    } else if (type == QLatin1String("sglHttpNetError") && !ok) {
        enterNetworkError();
    }
}

void KsCodeLoginPage::enterNetworkError()
{
    m_networkError = true;
    setNetworkErrorVisible(true);
    setErrorText(QObject::tr("ID_NetWork_Connect_Error"));
}

void KsCodeLoginPage::setNetworkErrorVisible(bool on)
{
    m_refreshButton->setVisible(on);
    m_overlay->setVisible(on);
    if (on)
        m_overlay->raise();
    m_hintLabel->setVisible(!on);
    // The picture stays visible but dimmed to 0.2 under the overlay.
    m_qrOpacity->setOpacity(on ? kDimmedOpacity : 1.0);
}

void KsCodeLoginPage::setErrorText(const QString &text)
{
    // The text is kept in a field as well as on the label.
    m_errorText = text;
    m_messageLabel->setText(text);
}

void KsCodeLoginPage::sltSendLoginCode(QString code, QString actionType, QString codePath)
{
    m_codePath = codePath.remove(QStringLiteral("file:///"));
    const QPixmap picture(m_codePath);
    // A file that cannot be loaded leaves the slot empty instead of showing an old code.
    if (picture.isNull())
        m_qrLabel->clear();
    else
        m_qrLabel->setPixmap(picture.scaled(
            px(kQrSide, m_scale), px(kQrSide, m_scale), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // Emitted even when the picture failed to load.
    emit sglStartCodeLogin(code, actionType);
}

void KsCodeLoginPage::sltCodeLoginCenterProcess(int state, QJsonObject data)
{
    // State -1 sends the page back through the "GeneratorLoginCode" check, which asks for a fresh
    // code.
    if (state == -1)
        emit siggetNetworkStatusbythread(QStringLiteral("GeneratorLoginCode"));
    else
        showScanConfirm(data);
}

void KsCodeLoginPage::showScanConfirm(const QJsonObject &data)
{
    m_qrView->hide();
    m_confirmView->show();
    // The overlay lies outside both views, so it is raised again to stay above the confirm view.
    if (m_overlay->isVisible())
        m_overlay->raise();
    // Clears any message left over from an earlier attempt.
    setErrorText(QString());
    m_nameLabel->setText(data.value(QLatin1String("realname")).toString());
    // If the avatar is not a web URL, nothing is fetched and the label keeps the picture it
    // already has.
    fetchAvatar(QUrl(data.value(QLatin1String("avatar")).toString()));
}

void KsCodeLoginPage::fetchAvatar(const QUrl &url)
{
    if (!isWebUrl(url))
        return;
    // A request that is already running for the same URL is not restarted.
    if (m_avatarReply && url == m_avatarUrl)
        return; // the same picture is on its way already
    // A different URL cancels the old request before the new one starts.
    dropAvatarReply();
    m_avatarUrl = url;
    QNetworkRequest request(url);
    // A host that never answers must not hold the page's one request for ever.
    request.setTransferTimeout(KsLoginTimings::avatarTimeoutMs());
    QNetworkReply *reply = m_avatarNetwork->get(request);
    m_avatarReply = reply;
    // Aborts as soon as the bytes received, or the size the server announces, pass 1 MiB.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        if (received > kAvatarMaxBytes || total > kAvatarMaxBytes)
            reply->abort();
    });
    // The page is the context object, so this connection ends when the page is destroyed.
    connect(reply, &QNetworkReply::finished, this, [this, reply]() { avatarFinished(reply); });
}

void KsCodeLoginPage::avatarFinished(QNetworkReply *reply)
{
    // Every finished reply is freed, including one that is no longer current.
    reply->deleteLater();
    // Only the reply recorded as current may set the picture.
    if (reply != m_avatarReply)
        return;
    m_avatarReply.clear();
    if (reply->error() != QNetworkReply::NoError)
        return;
    // Reading one byte more than the limit is enough to tell when the body is too large.
    const QByteArray bytes = reply->read(kAvatarMaxBytes + 1);
    if (bytes.size() > kAvatarMaxBytes)
        return;
    QPixmap picture;
    // Data that does not decode as an image leaves the old picture in place.
    if (!picture.loadFromData(bytes))
        return;
    m_avatarLabel->setPixmap(
        picture.scaled(px(kAvatarSide, m_scale), px(kAvatarSide, m_scale), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void KsCodeLoginPage::dropAvatarReply()
{
    if (!m_avatarReply)
        return;
    QNetworkReply *reply = m_avatarReply.data();
    m_avatarReply.clear();
    // The connections are cut before abort(), so the finished signal that abort raises never
    // reaches avatarFinished.
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void KsCodeLoginPage::sltCodeLoginResult(bool flag, QString message)
{
    if (flag) {
        emit sigCloseWindow(false);
        return;
    }
    // The message is compared with the translated text. The "binding info not found" message is
    // suppressed only when both sides use the same translation.
    if (message != QObject::tr("ID_BINDING_INFO_NOFOUND"))
        setErrorText(message);
}

void KsCodeLoginPage::sltHttpNetError(bool, QString)
{
    // The arguments are ignored. The slot only starts a network check tagged "sglHttpNetError".
    emit siggetNetworkStatusbythread(QStringLiteral("sglHttpNetError"));
}

void KsCodeLoginPage::slotClickedRefreshBtn()
{
    // Emits even during the error state, unlike checkNetworkStatus.
    emit siggetNetworkStatusbythread(QStringLiteral("ReGeneratorLoginCode"));
}

void KsCodeLoginPage::slotClickedbackCodePageBtn()
{
    // Returns to the QR view and asks for a new code, because the code that was scanned has
    // already been used.
    m_qrView->show();
    m_confirmView->hide();
    emit siggetNetworkStatusbythread(QStringLiteral("ReGeneratorLoginCode"));
}
