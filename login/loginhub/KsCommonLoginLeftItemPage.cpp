/*
 * Shows one remembered user as a row of the left panel's list. The constructor reads the display
 * name and the avatar address from the stored JSON record. initWidget then builds the default
 * avatar, the elided name and a hidden delete icon in one horizontal layout, and starts the avatar
 * download. A manager given by setNetworkAccessManager is used only if it is set before
 * initWidget, because initWidget is what starts the request. finishedSlot swaps in the downloaded
 * picture, and a press on the delete icon emits sglDelItem with the record, leaving removal to
 * whoever listens.
 */
#include "KsCommonLoginLeftItemPage.h"

#include "KsLoginWidgetStyle.h"
#include "KsMaskLabel.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

using namespace KsLoginWidgetStyle;

namespace {

// A missing key, or a value that is not a string, gives an empty QString, so callers test isEmpty
// rather than contains.
QString field(const QJsonObject &record, const char *key)
{
    return record.value(QLatin1String(key)).toString();
}

} // namespace

KsCommonLoginLeftItemPage::KsCommonLoginLeftItemPage(const QJsonObject &record, double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_record(record)
{
    // The avatar address is taken only when the key exists. The name falls back from realName to
    // userName, so a record with neither shows an empty label.
    if (record.contains(QLatin1String("userAvatar")))
        m_avatarUrl = field(record, "userAvatar");
    m_displayName = field(record, "realName");
    if (m_displayName.isEmpty())
        m_displayName = field(record, "userName");
}

// A request may still be running when the row goes. Disconnecting first stops the finished signal
// that abort raises from reaching finishedSlot on a row being destroyed. m_reply is a QPointer, so
// a reply already deleted reads as null here.
KsCommonLoginLeftItemPage::~KsCommonLoginLeftItemPage()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void KsCommonLoginLeftItemPage::setNetworkAccessManager(QNetworkAccessManager *manager)
{
    // The manager is not owned, and it only takes effect if set before initWidget, which issues
    // the request.
    m_manager = manager;
}

void KsCommonLoginLeftItemPage::initWidget(const QVariantMap &settings)
{
    m_settings = settings;
    // A styleID of "5" makes buildDeleteIcon use the configured leftPageUserDelete picture instead
    // of the built-in one.
    m_styleId = settings.value(QStringLiteral("styleID")).toString();
    m_fontColor = settings.value(QStringLiteral("leftPageFontColor")).toString();
    m_deletePicture = stripFileScheme(settings.value(QStringLiteral("leftPageUserDelete")).toString());

    auto *inner = new QWidget(this);
    inner->setGeometry(0, 0, px(290, m_scale), px(48, m_scale));
    inner->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;border-radius:0px;}"));
    setCursor(Qt::PointingHandCursor);

    // The builders set m_avatar, m_name and m_deleteIcon, which the layout below needs, so they
    // must run first.
    buildAvatar(inner);
    buildName(inner);
    buildDeleteIcon(inner);

    auto *layout = new QHBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(px(20, m_scale));
    layout->addWidget(m_avatar);
    layout->addSpacing(px(10, m_scale));
    layout->addWidget(m_name);
    layout->addStretch();
    layout->addWidget(m_deleteIcon);
    layout->addSpacing(px(20, m_scale));
    layout->setAlignment(Qt::AlignCenter);

    // This runs last because finishedSlot writes into m_avatar, which buildAvatar has just
    // created.
    requestAvatar();
}

void KsCommonLoginLeftItemPage::buildAvatar(QWidget *inner)
{
    const int side = px(32, m_scale);
    m_avatar = new KsMaskLabel(inner);
    // This default picture stays whenever there is no address, the download fails or the data does
    // not decode.
    m_avatar->setPixmap(QPixmap(imagePath(QStringLiteral("head_boy.png")))
                            .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_avatar->setFixedSize(side, side);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_avatar->setStyleSheet(bareLabelSheet(14, m_scale, QStringLiteral("#666666")));
}

void KsCommonLoginLeftItemPage::buildName(QWidget *inner)
{
    m_name = new QLabel(inner);
    m_name->setStyleSheet(bareLabelSheet(16, m_scale, m_fontColor));
    m_name->setFixedWidth(px(170, m_scale));
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(px(16, m_scale));
    const QFontMetrics metrics(font);
    // The name is elided when its width reaches 160 scaled pixels, inside a 170-pixel label. At
    // scale 1, a name measuring 175 px is cut to fit 160 with a trailing ellipsis, while a 150 px
    // name is shown whole.
    const int limit = px(160, m_scale);
    const bool tooWide = metrics.horizontalAdvance(m_displayName) >= limit;
    m_name->setText(tooWide ? metrics.elidedText(m_displayName, Qt::ElideRight, limit) : m_displayName);
}

void KsCommonLoginLeftItemPage::buildDeleteIcon(QWidget *inner)
{
    const int side = px(16, m_scale);
    const QString picture = m_styleId == QLatin1String("5") ? m_deletePicture : imagePath(QStringLiteral("delete.png"));
    m_deleteIcon = new QLabel(inner);
    m_deleteIcon->setPixmap(QPixmap(picture).scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_deleteIcon->setFixedSize(side, side);
    m_deleteIcon->setAlignment(Qt::AlignCenter);
    m_deleteIcon->setStyleSheet(bareLabelSheet(14, m_scale, QStringLiteral("#666666")));
    // The filter turns presses on the icon into sglDelItem. The icon starts hidden, and the list
    // shows it only for the current row.
    m_deleteIcon->installEventFilter(this);
    m_deleteIcon->hide();
}

void KsCommonLoginLeftItemPage::requestAvatar()
{
    // An empty address and the literal text "null" both mean there is no avatar.
    if (m_avatarUrl.isEmpty() || m_avatarUrl == QLatin1String("null"))
        return;
    // The address is whatever the stored record says: fetch web pictures only, never local files.
    const QUrl url(m_avatarUrl);
    const QString scheme = url.scheme().toLower();
    // An invalid address or any scheme other than http or https keeps the default picture.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    m_reply = m_manager->get(QNetworkRequest(url));
    // The lambdas capture a plain pointer because m_reply is cleared in finishedSlot and may be
    // replaced.
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        // The download is aborted as soon as the received bytes or the announced total pass 1 MiB
        // (1048576). Qt reports the total as -1 when it is unknown, so then only the received
        // count can trigger this. The abort still ends in finished, with an error set.
        if (received > maxAvatarBytes || total > maxAvatarBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finishedSlot(reply); });
}

void KsCommonLoginLeftItemPage::finishedSlot(QNetworkReply *reply)
{
    if (!reply)
        return;
    // Clearing m_reply here keeps the destructor from aborting a reply that has already finished.
    if (reply == m_reply)
        m_reply = nullptr;
    // The picture is used only if the reply's address text equals the stored one, it has no error,
    // and at most maxAvatarBytes are waiting. Data that fails to decode leaves the current
    // picture.
    const bool ours = reply->url().toString() == m_avatarUrl;
    if (ours && reply->error() == QNetworkReply::NoError && reply->bytesAvailable() <= maxAvatarBytes) {
        QPixmap picture;
        if (picture.loadFromData(reply->readAll())) {
            const int side = px(32, m_scale);
            m_avatar->setPixmap(picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }
    // Every reply that reaches this point is released, whether or not it was used.
    reply->deleteLater();
}

void KsCommonLoginLeftItemPage::setDeleteIconVisible(bool visible)
{
    // The guard allows calls before initWidget has built the icon.
    if (m_deleteIcon)
        m_deleteIcon->setVisible(visible);
}

bool KsCommonLoginLeftItemPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_deleteIcon && event->type() == QEvent::MouseButtonPress) {
        // The listener may schedule this row's deletion, so the filter returns at once and
        // consumes the press.
        emit sglDelItem(m_record);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
