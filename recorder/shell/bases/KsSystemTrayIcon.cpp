/*
 * Builds the recorder's tray icon with a context menu of one entry, sized by the display scale,
 * and turns tray events into window requests. The private object owns the menu through a
 * unique_ptr. The constructor registers the bases resources before it loads the icon picture. A
 * plain click emits sigToRestoreWidget and the menu entry emits sigToCloseWindow.
 */
#include "KsSystemTrayIcon.h"

#include "KsRecorderBasesResources.h"

#include <QAction>
#include <QDebug>
#include <QIcon>
#include <QMenu>

#include <memory>

// The constructor's nine arg() calls fill the placeholders in order, and each call replaces every
// occurrence of its number. At scale 1.5, %1 becomes 7.5 px of vertical menu padding, %3 becomes
// the int 18 for the font size, and %9 becomes 3 for each item's vertical padding.
static const char *kMenuStyle
    = "QMenu{padding:%1px 0px %1px 0px;background-color:#363636;border:0px solid gray;border-radius:%2px;"
      "font-size:%3px;color:#ffffff;width:%4px;height:%5px;}QMenu::item{color:#e4e4e4;width:%7px;height:%8px;"
      "padding:%9px %6px %9px %6px;}QMenu::item:selected {color:#ffffff;width:%7px;height:%8px;"
      "background-color:#434343;}QMenu::item:disabled{color:#999999;}";

class KsSystemTrayIconPrivate
{
public:
    KsSystemTrayIconPrivate(KsSystemTrayIcon *icon, double s)
        : q_ptr(icon)
        , scale(s)
    { }

    KsSystemTrayIcon *q_ptr;
    double scale;
    // A menu has no QObject parent here (QSystemTrayIcon is no widget), so it is owned here.
    std::unique_ptr<QMenu> menu;
};

KsSystemTrayIcon::KsSystemTrayIcon(const double &scale, QObject *parent)
    : QSystemTrayIcon(parent)
    , d_ptr(new KsSystemTrayIconPrivate(this, scale))
{
    Q_D(KsSystemTrayIcon);
    ksInitRecorderBasesResources();
    setToolTip(QObject::tr("ID_TAVO_ZEB"));
    setIcon(QIcon(":/img/images/zeb_icon.png"));

    d->menu = std::make_unique<QMenu>();
    QAction *exitAction = d->menu->addAction(tr("ID_EXIT_TRAY"));
    connect(exitAction, &QAction::triggered, this, &KsSystemTrayIcon::sigToCloseWindow);

    const double s = scale;
    d->menu->setStyleSheet(QString(kMenuStyle)
                               .arg(5 * s)
                               .arg(4 * s)
                               .arg(int(12 * s))
                               .arg(int(44 * s))
                               .arg(int(28 * s))
                               .arg(10 * s)
                               .arg(44 * s)
                               .arg(16 * s)
                               .arg(2 * s));
    setContextMenu(d->menu.get());

    connect(this, &QSystemTrayIcon::activated, this, &KsSystemTrayIcon::onActivated);
}

KsSystemTrayIcon::~KsSystemTrayIcon()
{
    qDebug() << "KsSystemTrayIcon::~KsSystemTrayIcon";
    // The tray still points at the menu until the base class is gone.
    setContextMenu(nullptr);
}

QMenu *KsSystemTrayIcon::menu() const
{
    Q_D(const KsSystemTrayIcon);
    return d->menu.get();
}

// Only Trigger, the plain click, restores the window; double clicks, context clicks and middle
// clicks are only logged.
void KsSystemTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    qDebug() << "KsSystemTrayIcon::onActivated"
             << ", reason:" << reason;
    if (reason == QSystemTrayIcon::Trigger)
        emit sigToRestoreWidget();
}
