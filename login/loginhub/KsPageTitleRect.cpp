/*
 * Builds the strip that holds the dialog's close button. initWidget keeps the settings, fills a
 * white inner widget with the close button, which a stretch pushes to the right edge, and wraps it
 * in a margin-free vertical layout. A click on the button reaches the dialog as
 * sigCloseWindow(true) through slotClickedClose.
 */
#include "KsPageTitleRect.h"

#include "KsLoginWidgetStyle.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace KsLoginWidgetStyle;

KsPageTitleRect::KsPageTitleRect(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{ }

void KsPageTitleRect::initWidget(const QVariantMap &settings)
{
    m_settings = settings;
    auto *inner = new QWidget(this);
    // The inner widget is fixed to the strip's size at the moment of this call, so the strip needs
    // its final size before initWidget runs; later resizes of the strip don't reach it.
    inner->setFixedSize(size());
    inner->setStyleSheet(
        QStringLiteral("QWidget{background-color:#ffffff;border:0px solid #f7f7f7;border-radius:0px;}"));

    // Normal, hover and pressed states each get their own image, and NoFocus keeps keyboard focus
    // off the button.
    auto *close = new QPushButton(inner);
    close->setObjectName(QStringLiteral("loginCloseBtn"));
    close->setFixedSize(px(42, m_scale), px(34, m_scale));
    close->setCursor(Qt::ArrowCursor);
    close->setFocusPolicy(Qt::NoFocus);
    close->setStyleSheet(
        QStringLiteral("QPushButton#loginCloseBtn{    background-color: transparent;    image: "
                       "url(%1);}QPushButton#loginCloseBtn:hover{    background: transparent;    "
                       "image: url(%2) ;}QPushButton#loginCloseBtn:pressed{    "
                       "background-color:transparent;    image: url(%3) ;}")
            .arg(imagePath(QStringLiteral("main_top_close.png")), imagePath(QStringLiteral("main_top_close_hover.png")),
                imagePath(QStringLiteral("main_top_close_press.png"))));
    connect(close, &QPushButton::clicked, this, &KsPageTitleRect::slotClickedClose);

    auto *innerLayout = new QHBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->setSpacing(0);
    innerLayout->addStretch();
    innerLayout->addWidget(close);
    innerLayout->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(inner);
    layout->setAlignment(Qt::AlignCenter);
}

void KsPageTitleRect::slotClickedClose(bool checked)
{
    Q_UNUSED(checked)
    emit sigCloseWindow(true);
}
