/*
 * Gives the login plug-in's alert windows their common shape: modal frameless setup, centring, a
 * three-state close button and white areas. Each helper acts only on the widget passed in and
 * keeps no state.
 */
#include "KsLoginWindowParts.h"

#include "KsLoginWidgetStyle.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

using namespace KsLoginWidgetStyle;

namespace KsLoginWindowParts {

void setUpModalWindow(QWidget *window)
{
    window->setWindowModality(Qt::ApplicationModal);
    // setWindowFlags replaces every flag the window had, and Qt hides a visible window when they
    // change, so this belongs before show.
    window->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint);
    window->setAttribute(Qt::WA_TranslucentBackground);
}

void centreOnFirstScreen(QWidget *window)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Without any screen the window keeps its position.
    if (screens.isEmpty())
        return;
    const QSize screen = screens.first()->size();
    // Only the screen's size is used: on a 1920 × 1080 screen a 500 × 512 window goes to (710,
    // 284).
    window->move((screen.width() - window->width()) / 2, (screen.height() - window->height()) / 2);
}

QPushButton *createAlertCloseButton(QWidget *parent, double scale)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("closeBtn"));
    button->setFixedSize(px(22, scale), px(22, scale));
    button->setCursor(Qt::PointingHandCursor);
    // The three images follow the normal, hover and pressed states. imagePath registers the
    // picture resources the first time it runs.
    button->setStyleSheet(QStringLiteral("QPushButton#closeBtn{    background-color: transparent;    image: "
                                         "url(%1);}QPushButton#closeBtn:hover{    background: transparent;    "
                                         "image: url(%2) ;}QPushButton#closeBtn:pressed{    "
                                         "background-color:transparent;    image: url(%3) ;}")
                              .arg(imagePath(QStringLiteral("alert_top_close.png")),
                                  imagePath(QStringLiteral("alert_top_close_hover.png")),
                                  imagePath(QStringLiteral("alert_top_close_press.png"))));
    return button;
}

void makeWhiteArea(QWidget *area)
{
    // The sheet replaces whatever style sheet the area had before.
    area->setStyleSheet(QStringLiteral("QWidget{background-color:#ffffff;border-radius:0px;}"));
}

} // namespace KsLoginWindowParts
