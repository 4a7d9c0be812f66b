/*
 * Shows the USB-disk login page and turns removable drives into login requests. The mount watcher,
 * fed by mountedDriveRoots, reports arrivals and removals through the page's own sigUDiskAdd and
 * sigUDiskRemove, so emitting those directly has the same effect. An arrival rescans every drive
 * and passes each to the table with its key. It also arms a single-shot timer with the first key
 * found while the page is visible. When the timer fires, sendPendingLogin asks for a login if the
 * page is still shown, and slotLoginResult either closes the window or shows the failure.
 */
#include "KsUpanAutoLogin.h"

#include "KsLoginPageSheets.h"
#include "KsLoginTimings.h"
#include "KsLoginUtils.h"
#include "KsLoginWidgetStyle.h"
#include "KsUpanKeyFile.h"
#include "MountWatcher.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using KsLoginWidgetStyle::decimal;
using KsLoginWidgetStyle::px;

namespace {

QStringList mountedDriveRoots()
{
    QStringList roots;
    // Drives with no root name are left out of what the watcher sees.
    for (const QJsonValue &drive : getRemovableDrives()) {
        const QString root = drive.toObject().value(QStringLiteral("name")).toString();
        if (!root.isEmpty())
            roots << root;
    }
    return roots;
}

} // namespace

KsUpanAutoLogin::KsUpanAutoLogin(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_parent(parent)
    , m_watcher(new MountWatcher(mountedDriveRoots, this))
    , m_loginTimer(new QTimer(this))
{
    connect(this, &KsUpanAutoLogin::sigUDiskAdd, this, &KsUpanAutoLogin::slotUDiskAdd);
    connect(this, &KsUpanAutoLogin::sigUDiskRemove, this, &KsUpanAutoLogin::slotUDiskRemove);
    connect(m_watcher, &MountWatcher::volumeAdded, this, &KsUpanAutoLogin::sigUDiskAdd);
    connect(m_watcher, &MountWatcher::volumeRemoved, this, &KsUpanAutoLogin::sigUDiskRemove);
    // Single-shot, so one armed key yields at most one timeout.
    m_loginTimer->setSingleShot(true);
    connect(m_loginTimer, &QTimer::timeout, this, &KsUpanAutoLogin::sendPendingLogin);
}

KsUpanAutoLogin::~KsUpanAutoLogin() = default;

void KsUpanAutoLogin::initWidget(const QMap<QString, QVariant> &settings)
{
    m_settings = settings;
    m_color = settings.value(QStringLiteral("color")).toString();
    m_hoverColor = settings.value(QStringLiteral("hoverColor")).toString();
    m_pressColor = settings.value(QStringLiteral("pressColor")).toString();
    // The tip label doubles as the built flag: a repeat call only resets the tip text and clears
    // the error instead of building a second panel.
    if (!m_tipLabel)
        buildPanel();
    m_tipLabel->setText(QObject::tr("ID_UPAN_AUTO_LOGIN_TIP"));
    m_errorLabel->clear();
}

void KsUpanAutoLogin::buildPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("contentPanel"));
    panel->setFixedSize(px(500, m_scale), px(512, m_scale));
    panel->setStyleSheet(QStringLiteral("QWidget{background-color:#ffffff;border-radius:0px;}"));
    panel->move(0, 0);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);

    auto *picture = new QLabel(panel);
    picture->setPixmap(
        QPixmap(KsLoginWidgetStyle::imagePath(QStringLiteral("upan_auto_login.png")))
            .scaled(px(248, m_scale), px(152, m_scale), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    picture->setFixedSize(px(500, m_scale), px(152, m_scale));
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet(QStringLiteral("background:transparent;"));
    layout->addWidget(picture);
    layout->addSpacing(px(18, m_scale));

    m_tipLabel = new QLabel(panel);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->setStyleSheet(KsLoginPageSheets::labelSheet(m_scale, 18, QStringLiteral("#666666")));
    m_tipLabel->setFixedWidth(px(500, m_scale));
    m_tipLabel->setAlignment(Qt::AlignCenter);
    m_tipLabel->setWordWrap(true);
    layout->addWidget(m_tipLabel);
    layout->addSpacing(px(20, m_scale));

    auto *errorRow = new QWidget(panel);
    errorRow->setFixedSize(px(500, m_scale), px(32, m_scale));
    errorRow->setStyleSheet(KsLoginPageSheets::labelSheet(m_scale, 14, QStringLiteral("#FF4141")));
    auto *errorLayout = new QHBoxLayout(errorRow);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    m_errorLabel = new QLabel(errorRow);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    m_errorLabel->setStyleSheet(KsLoginPageSheets::labelSheet(m_scale, 14, QStringLiteral("#FF4141")));
    m_errorLabel->setFixedWidth(px(500, m_scale));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    errorLayout->addWidget(m_errorLabel);
    errorLayout->addStretch();
    layout->addWidget(errorRow);
    layout->addSpacing(px(60, m_scale));

    auto *bottom = new QWidget(panel);
    bottom->setFixedWidth(px(500, m_scale));
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addStretch();
    auto *notHave = new QLabel(QObject::tr("ID_UPAN_NOT_HAVE"), bottom);
    notHave->setStyleSheet(KsLoginPageSheets::labelSheet(m_scale, 14, QStringLiteral("#465240")));
    notHave->setFixedHeight(px(30, m_scale));
    notHave->setAlignment(Qt::AlignCenter);
    notHave->setWordWrap(true);
    bottomLayout->addWidget(notHave);
    auto *link = new QPushButton(QObject::tr("ID_UPAN_LOGIN_MAKE"), bottom);
    link->setObjectName(QStringLiteral("makeLink"));
    link->setFixedHeight(px(30, m_scale));
    link->setCursor(Qt::PointingHandCursor);
    // The link's colours come from the settings read just before, which is why initWidget stores
    // them before building.
    link->setStyleSheet(KsLoginPageSheets::textButtonSheet(m_scale, 14, m_color, m_hoverColor, m_pressColor));
    connect(link, &QPushButton::clicked, this, &KsUpanAutoLogin::slotClickedBottomOperator);
    bottomLayout->addWidget(link);
    bottomLayout->addStretch();
    layout->addWidget(bottom);
    layout->addSpacing(px(20, m_scale));
}

void KsUpanAutoLogin::refreshUDiskList()
{
    bool keyFound = false;
    for (const QJsonValue &value : getRemovableDrives()) {
        QJsonObject drive = value.toObject();
        const QString root = drive.value(QStringLiteral("name")).toString();
        // A drive without a root gets an empty key, as does one whose key file is missing or
        // unreadable, so the table still receives it.
        const QString key = root.isEmpty()
            ? QString()
            : readUpanKeyFile(upanKeyFilePath(root)).value(QStringLiteral("usertoken")).toString();
        drive.insert(QStringLiteral("usertoken"), key);
        // Only the first keyed drive of a scan arms a login, and only while the page is visible.
        // For example, drives A (no key), B and C (both keyed) arm B's key, yet all three reach
        // the table.
        if (!key.isEmpty() && isVisible() && !keyFound) {
            keyFound = true;
            armLogin(key);
        }
        emit sigUDiskAddToTable(drive);
    }
}

// A later find replaces a pending one, so one stick never logs in twice.
void KsUpanAutoLogin::armLogin(const QString &key)
{
    if (m_tipLabel)
        m_tipLabel->setText(QObject::tr("ID_UPAN_AUTO_LOGIN_START_TIP"));
    m_pendingKey = key;
    // start() on a running timer restarts the wait from zero, so the delay counts from the latest
    // find.
    m_loginTimer->start(KsLoginTimings::upanLoginDelayMs());
}

void KsUpanAutoLogin::sendPendingLogin()
{
    const QString key = m_pendingKey;
    // The key is taken and cleared first, so the pending slot is empty whatever the receiver does.
    // The visibility check drops the login if the page was hidden during the wait.
    m_pendingKey.clear();
    if (isVisible() && !key.isEmpty())
        emit sigAutoUpanLogin(key);
}

bool KsUpanAutoLogin::nativeEventFilter(const QByteArray &, void *, long *)
{
    return false;
}

void KsUpanAutoLogin::slotHttpNetError(bool, QString)
{
    // Both arguments are ignored; any network failure shows the same translated text.
    if (m_errorLabel)
        m_errorLabel->setText(QObject::tr("ID_NetWork_Connect_Error"));
}

void KsUpanAutoLogin::slotClickedBottomOperator(bool)
{
    emit sigGoToMakeUpanAutoLoginPage();
}

void KsUpanAutoLogin::slotLoginResult(bool success, QString message)
{
    // Success closes the window with loggedIn true; a failure leaves the page open with the given
    // message in the error row.
    if (success)
        emit sigCloseWindow(true);
    else if (m_errorLabel)
        m_errorLabel->setText(message);
}

void KsUpanAutoLogin::slotUDiskAdd(QString)
{
    // The root is ignored: the whole drive list is rescanned, so the table receives every drive
    // again, not only the new one.
    refreshUDiskList();
}

void KsUpanAutoLogin::slotUDiskRemove(QString root)
{
    // Only the root goes out, under the same "name" key the added drives carry, so the table can
    // match it.
    emit sigUDiskRemoveToTable(QJsonObject { { QStringLiteral("name"), root } });
}

void KsUpanAutoLogin::slotRefreshUDisk()
{
    refreshUDiskList();
}
