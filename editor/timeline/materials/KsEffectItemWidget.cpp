/*
 * One tile in the effect list: it draws the effect's picture, shows an add button while hovered,
 * and turns mouse input into preview, add and drag actions. A release arms a single-shot timer;
 * when it fires without a double-click in between, the tile emits preview and marks itself
 * selected. A double-click or the add button emits add instead. Moving past the drag threshold
 * during a press cancels the pending click and starts a drag carrying the effect type.
 */
#include "KsEffectItemWidget.h"

#include "IKsClound.h"
#include "KsDropMimeData.h"
#include "KsEffectDropData.h"
#include "KsMaterialItemPress.h"
#include "KsMaterialsDrag.h"
#include "KsUiScale.h"

#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {
using KsMaterialItemPress::kClickWaitMs;
using KsMaterialItemPress::kDragThreshold;
using KsMaterialItemPress::usage;

} // namespace

KsEffectItemWidget::KsEffectItemWidget(const QString &picture, int effectType, QWidget *parent)
    : QWidget(parent)
    , m_picture(picture)
    , m_effectType(effectType)
{
    setFixedSize(uiScaled(144), uiScaled(81));
    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("m_pbAdd"));
    m_add->setFixedSize(uiScaled(20), uiScaled(20));
    m_add->setStyleSheet(
        QStringLiteral("background-color:transparent;border-image:url(:/img/images/effect_title/add_btn.png);"));
    m_add->hide();
    connect(m_add, &QPushButton::clicked, this, &KsEffectItemWidget::onAddClicked);

    m_clickTimer = new QTimer(this);
    m_clickTimer->setObjectName(QStringLiteral("clickTimer"));
    m_clickTimer->setSingleShot(true);
    m_clickTimer->setInterval(kClickWaitMs);
    connect(m_clickTimer, &QTimer::timeout, this, &KsEffectItemWidget::onClickTimeout);
}

void KsEffectItemWidget::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void KsEffectItemWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int inset = uiScaled(5);
    painter.drawPixmap(rect().adjusted(inset, inset, -inset, -inset), QPixmap(m_picture));
    // The add button's visibility doubles as the hover state, so hovering also draws the border.
    if (m_selected || m_add->isVisible()) {
        const int one = uiScaled(1);
        QPen pen(QColor(QStringLiteral("#72ddf2")));
        pen.setWidth(one);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const int round = uiScaled(2);
        painter.drawRoundedRect(rect().adjusted(one, one, -one, -one), round, round);
    }
}

void KsEffectItemWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_doubleClicked = false;
        m_pressPos = event->pos();
    }
    QWidget::mousePressEvent(event);
}

void KsEffectItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Armed on every release: in Qt's order of press, release, double-click, release, the second
    // release re-arms it, and the flag set by the double-click in between makes the timeout do
    // nothing.
    m_clickTimer->start();
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void KsEffectItemWidget::mouseDoubleClickEvent(QMouseEvent *)
{
    m_doubleClicked = true;
    usage("id_addeffect_doubleclick");
    emit add(m_effectType);
}

void KsEffectItemWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Distance counts from the last press; smaller moves are passed on untouched.
    if ((event->pos() - m_pressPos).manhattanLength() < uiScaled(kDragThreshold)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (!m_pressed)
        return;
    // Cleared so that one press starts at most one drag; the pending click is cancelled along with
    // it.
    m_pressed = false;
    m_clickTimer->stop();
    startDrag();
}

void KsEffectItemWidget::startDrag()
{
    auto mime = std::make_unique<KsDropMimeData>();
    mime->emplace<KsEffectDropData>(m_effectType);
    const QPixmap pixmap
        = QPixmap(m_picture).scaled(uiScaled(124), uiScaled(70), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    usage("id_addeffect_drag");
    // Ownership of the mime data passes to the drag helper.
    KsMaterialsDrag::run(this, std::move(mime), pixmap, cursor().hotSpot());
}

void KsEffectItemWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    m_add->show();
    update();
}

void KsEffectItemWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_add->hide();
    update();
}

void KsEffectItemWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The tile has a fixed size, so placing the button once on show is enough.
    placeAddButton();
}

void KsEffectItemWidget::placeAddButton()
{
    const int inset = uiScaled(5);
    // Bottom right with a 5 px inset: at scale 1 the 20 px button sits at (119, 56) in the 144 by
    // 81 tile.
    m_add->move(width() - inset - m_add->width(), height() - inset - m_add->height());
}

void KsEffectItemWidget::onClickTimeout()
{
    if (m_doubleClicked)
        return;
    emit preview(m_effectType);
    m_selected = true;
    update();
}

void KsEffectItemWidget::onAddClicked()
{
    usage("id_addeffect_click");
    emit add(m_effectType);
}
