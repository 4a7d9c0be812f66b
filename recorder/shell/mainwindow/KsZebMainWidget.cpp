/*
 * Runs the recorder's main window: setup, the help menu and its dialogs, login, the recording
 * guide and window-state events. Either constructor fills the private state and calls init. init
 * registers resources, builds the widgets, wires signals, adds a cancel shortcut and starts
 * watching for device changes. User choices leave as signals, and usage clicks go to the cloud
 * service when one exists. Closing through the window manager records that the guide was seen and
 * ends the event loop.
 */
#include "KsZebMainWidget.h"

#include "DeviceWatcher.h"
#include "IKsClound.h"
#include "KsDeviceMenu.h"
#include "KsFeedbackWidget.h"
#include "KsLoginWidget.h"
#include "KsMainWindowResources.h"
#include "KsMainWindowScale.h"
#include "KsMasterCommanderLink.h"
#include "KsRectGuideSetting.h"
#include "KsTipDialog.h"
#include "KsToolButton.h"
#include "KsZebAboutDlg.h"
#include "KsZebMainWidgetPrivate.h"
#include "KsZebRecGuideWidget.h"
#include "KsZebSettingsDlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDesktopWidget>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVariant>
#include <QWindowStateChangeEvent>

namespace {

const char *const kMainMenuStyle
    = "QMenu{     padding:          %1px 0px %1px 0px;     background-color: #363636;     border:           0px "
      "solid gray;     border-radius:    %2px;     font-size:        %3px;     color:            #ffffff;     "
      "width:            %4px;     height:           %5px;}QMenu::item{     color:            #e4e4e4;     width:  "
      "          %7px;     height:           %8px;     padding:          %9px %6px %9px %6px;}QMenu::item:selected "
      "{     color:            #ffffff;     width:            %7px;     height:           %8px;     "
      "background-color: #434343}QMenu::item:disabled{     color:            #999999;}";

// Example: with values {7, 6}, the text "%2px %1px" becomes "6px 7px", since values[i - 1] fills
// %i.
QString fillNumbers(QString text, const QVector<int> &values)
{
    // Highest placeholder first, so "%1" never eats the start of a longer one.
    for (int i = values.size(); i >= 1; --i)
        text.replace(QStringLiteral("%%1").arg(i), QString::number(values[i - 1]));
    return text;
}

} // namespace

KsZebMainWidget::KsZebMainWidget(KsMasterCommander *commander, const double &scale, QWidget *parent)
    : KsMovableWidget(true, true, parent)
    , m_pData(new KsZebMainWidgetPrivate)
{
    m_pData->m_scale = scale;
    // The link has no Qt parent; the unique_ptr owns it, and m_pCommander only points at it.
    m_pData->m_ownedCommander.reset(new KsMasterCommanderLink(commander));
    m_pData->m_pCommander = m_pData->m_ownedCommander.get();
    init();
}

KsZebMainWidget::KsZebMainWidget(IKsMainWidgetCommander *commander, const double &scale, QWidget *parent)
    : KsMovableWidget(true, true, parent)
    , m_pData(new KsZebMainWidgetPrivate)
{
    m_pData->m_scale = scale;
    // Borrowed as given; when it is null, makeConnections skips the commander's signals.
    m_pData->m_pCommander = commander;
    init();
}

KsZebMainWidget::~KsZebMainWidget()
{
    qDebug() << "KsZebMainWidget::~KsZebMainWidget";
}

void KsZebMainWidget::init()
{
    qDebug() << "KsZebMainWidget::KsZebMainWidget";
    ksInitMainWindowResources();
    setOuterRegion(QApplication::desktop()->geometry());
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // makeConnections dereferences m_pLoginWidget, so it has to run after buildLayout has set it.
    buildLayout();
    resetBtnState();
    makeConnections();

    m_pData->m_pCancelAction = new QAction(this);
    m_pData->m_pCancelAction->setObjectName(QStringLiteral("cancelAction"));
    // QKeySequence::Cancel is the platform's cancel key, Escape on most systems; the action only
    // takes effect once added to the window.
    m_pData->m_pCancelAction->setShortcut(QKeySequence(QKeySequence::Cancel));
    connect(m_pData->m_pCancelAction, &QAction::triggered, this, &KsZebMainWidget::onCancel);
    addAction(m_pData->m_pCancelAction);

    // Stands for the system's device-change message: cameras and sound endpoints.
    m_pData->m_pDeviceWatcher = new DeviceWatcher(this);
    // Re-emitted as sigDeviceChanged, which makeConnections already routes to onDeviceChanged and
    // which other listeners may also take.
    connect(m_pData->m_pDeviceWatcher, &DeviceWatcher::deviceChanged, this, [this] {
        qDebug() << "KsZebMainWidget::deviceChanged";
        emit sigDeviceChanged();
    });
    m_pData->m_pDeviceWatcher->start();
}

void KsZebMainWidget::makeConnections()
{
    connect(this, &KsZebMainWidget::sigDeviceChanged, this, &KsZebMainWidget::onDeviceChanged);
    if (IKsClound *cloud = IKsClound::getInstance()) {
        // This is a string-based connection because the panel is a plain QObject. If the panel has
        // no such signal, connect fails at run time with a warning and feedback results never
        // arrive here.
        if (QObject *panel = cloud->getObject())
            connect(panel, SIGNAL(sgnlSubmitResult(bool)), this, SLOT(onSubmitResult(bool)));
    }
    IKsMainWidgetCommander *commander = m_pData->m_pCommander;
    if (commander) {
        connect(commander, &IKsMainWidgetCommander::sigVolumeChanged, this,
            [this](const QString &id, const int &per) { onVolumeChanged(id, per); });
        connect(commander, &IKsMainWidgetCommander::sigAudioStateChanged, this,
            [this](const QString &id, unsigned long state) { slotAudioSateChanged(id, state); });
        // The login widget is the context object, so the connection ends when that widget is
        // destroyed.
        connect(commander, &IKsMainWidgetCommander::sigUserLoginResult, m_pData->m_pLoginWidget,
            [this](const bool &in, const QString &name, const QString &path) {
                m_pData->m_pLoginWidget->setUserLoginResult(in, name, path);
                onLoginResult(in);
            });
    }
    connect(m_pData->m_pLoginWidget, &KsLoginWidget::sigLoggedIn, this, &KsZebMainWidget::onLogin);
    connect(m_pData->m_pLoginWidget, &KsLoginWidget::sigLoggedOut, this, &KsZebMainWidget::onLogout);
}

void KsZebMainWidget::sendUsage(const char *eventId)
{
    // Queued with an empty JSON payload; without a cloud instance, the click is not counted.
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->addUserActionByQueue(QString::fromLatin1(eventId), QJsonObject());
}

void KsZebMainWidget::onSubmitResult(bool ok)
{
    KsTipDialog tip(this);
    tip.setInfo(QObject::tr(ok ? "ID_FEEDBACK_OK" : "ID_FEEDBACK_FAIL"), QObject::tr("ID_WARNING_OK"), true);
    tip.exec();
}

void KsZebMainWidget::onOpenMenu()
{
    qDebug() << "KsZebMainWidget::onOpenMenu";
    const double s = m_pData->m_scale;
    QMenu menu;
    menu.setWindowFlags(menu.windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu.setAttribute(Qt::WA_TranslucentBackground);
    const int width = ksScaled(68, s);
    const int height = ksScaled(90, s);
    menu.setFixedSize(width, height);
    // Nine values fill %1 to %9. At scale 1.5: padding 7, radius 6, font 18, menu 102 by 135, item
    // padding 15 across and 3 down, items 66 by 24.
    menu.setStyleSheet(fillNumbers(QString::fromLatin1(kMainMenuStyle),
        { ksScaled(5, s), ksScaled(4, s), ksScaled(12, s), width, height, ksScaled(10, s), ksScaled(44, s),
            ksScaled(16, s), ksScaled(2, s) }));
    menu.addAction(QObject::tr("ID_SETTINGS"), this, &KsZebMainWidget::onShowSetting);
    menu.addAction(QObject::tr("ID_ABOUT"), this, &KsZebMainWidget::onShowAbout);
    menu.addAction(QObject::tr("ID_FEEDBACK"), this, &KsZebMainWidget::onShowFeedBack);
    menu.addAction(QObject::tr("ID_RECT_GUIDE"), this, &KsZebMainWidget::onShowGuide);

    // sender() is the clicked button when a signal called this slot. On a direct call it is null,
    // and the button named main_menu_btn is looked up instead.
    auto *button = qobject_cast<QWidget *>(sender());
    if (!button)
        button = findChild<QPushButton *>(QStringLiteral("main_menu_btn"));
    // exec blocks in its own event loop. The chosen action's slot runs before it returns, and the
    // stack menu is destroyed afterwards.
    menu.exec(KsDeviceMenu::position(button, width));
}

void KsZebMainWidget::onMinimizeWindow()
{
    qDebug() << "KsZebMainWidget::onMinimizeWindow";
    sendUsage("id_click_min");
    emit sigToMiniWindow();
}

void KsZebMainWidget::onCloseWindow()
{
    qDebug() << "KsZebMainWidget::onCloseWindow";
    sendUsage("id_click_close");
    emit sigToCloseWindow();
}

void KsZebMainWidget::onShowSetting()
{
    qDebug() << "KsZebMainWidget::onShowSetting";
    sendUsage("id_click_recordsetting");
    // A parentless dialog centred on the screen; only an accepted dialog reports changed settings.
    KsZebSettingsDlg dialog(m_pData->m_scale);
    dialog.showOnGlobalCenter();
    if (dialog.exec() == QDialog::Accepted)
        emit sigSettingChanged();
}

void KsZebMainWidget::onShowAbout()
{
    qDebug() << "KsZebMainWidget::onShowAbout";
    KsZebAboutDlg dialog(true, QObject::tr("ID_ABOUT"), m_pData->m_scale, nullptr);
    dialog.exec();
}

void KsZebMainWidget::onShowFeedBack()
{
    qDebug() << "KsZebMainWidget::onShowFeedBack";
    KsFeedbackWidget dialog(this);
    dialog.exec();
}

void KsZebMainWidget::onShowGuide()
{
    // The property makes the next showEvent reopen the guide; ksStoreRectGuideSeen clears it again
    // on close.
    qApp->setProperty("ID_RECT_GUIDE_VISIBLE", true);
    showRecGuide(true);
}

void KsZebMainWidget::showRecGuide(bool show)
{
    if (!show) {
        if (m_pRecGuide)
            m_pRecGuide->hide();
        return;
    }
    // m_pRecGuide is a QPointer, so a guide deleted elsewhere reads as null and is built again.
    if (!m_pRecGuide)
        m_pRecGuide = new KsZebRecGuideWidget(this);
    m_pRecGuide->showFirstPage();
    m_pRecGuide->show();
    QRect frame = m_pRecGuide->geometry();
    // Centred over the window, keeping the guide's size: a 400x60 guide in an 800x100 window moves
    // to (200, 20).
    frame.moveCenter(rect().center());
    m_pRecGuide->move(frame.topLeft());
    m_pRecGuide->raise();
}

KsZebRecGuideWidget *KsZebMainWidget::recGuide() const
{
    return m_pRecGuide;
}

void KsZebMainWidget::onLogin()
{
    // The login window may be cancelled: only a login result (sigUserLoginResult) may claim
    // that somebody is logged in.
    m_pData->m_pCommander->showLogin(this);
}

void KsZebMainWidget::onLoginResult(bool loggedIn)
{
    m_pData->m_pLoginWidget->setToolTip(QObject::tr(loggedIn ? "ID_LOGIN_OUT" : "ID_LOGIN"));
}

void KsZebMainWidget::onLogout()
{
    m_pData->m_pCommander->logout();
    m_pData->m_pLoginWidget->setToolTip(QObject::tr("ID_LOGIN"));
    // Cleared so the next showEvent picks the login tooltip.
    qApp->setProperty("ID_USER_LOGIN", false);
}

bool KsZebMainWidget::event(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        // Any change away from a minimized state counts as a restore, whatever the new state is.
        if (change->oldState() & Qt::WindowMinimized)
            emit sigToRestoreWindow();
    }
    return KsMovableWidget::event(event);
}

void KsZebMainWidget::paintEvent(QPaintEvent *event)
{
    KsMovableWidget::paintEvent(event);
}

void KsZebMainWidget::closeEvent(QCloseEvent *event)
{
    // Only the window manager closes this window (Alt+F4 and the like); the close button
    // asks the controller instead.
    ksStoreRectGuideSeen();
    // Accepted, then the application's event loop is told to exit with code 0.
    event->accept();
    QCoreApplication::exit(0);
}

void KsZebMainWidget::showEvent(QShowEvent *event)
{
    setAttribute(Qt::WA_Mapped);
    raise();
    KsMovableWidget::showEvent(event);
    // Whether the guide shows, and which tooltip the login widget gets, are re-read from
    // application properties on every show.
    showRecGuide(qApp->property("ID_RECT_GUIDE_VISIBLE").toBool());
    m_pData->m_pLoginWidget->setToolTip(
        QObject::tr(qApp->property("ID_USER_LOGIN").toBool() ? "ID_LOGIN_OUT" : "ID_LOGIN"));
}

void KsZebMainWidget::hideEvent(QHideEvent *event)
{
    qDebug() << "KsZebMainWidget::hideEvent";
    emit sigToMiniWindowExceptSelf();
    KsMovableWidget::hideEvent(event);
}
