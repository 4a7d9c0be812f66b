/*
 * Builds the materials panel: a column of three picture tab buttons beside a stacked widget
 * holding the video, transition and title pages, in that index order. A tab click shows its page.
 * The stack's change signal stores the index in m_currentPage, which paintEvent reads to fill the
 * active tab and to outline tab and page together. Page requests are re-emitted as the panel's own
 * signals, while selection, reset and relayout calls are passed down to the pages.
 */
#include "KsTabWidget.h"

#include "KsEffectWidget.h"
#include "KsMaterialsImages.h"
#include "KsTitleWidget.h"
#include "KsUiScale.h"
#include "KsVideoWidget.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Each tab's rules select its button by object name, so the names built here must match those
// makeTab sets. For "Effect" the sheet targets #m_pbEffect with add_effect.png,
// add_effect_pressed.png and add_effect_hover.png.
QString tabStyle()
{
    QString sheet = QStringLiteral("QWidget#this{background-color: #171717;}QStackedWidget{background-color: "
                                   "#222222;border:0px solid red;}QPushButton{background-color:transparent; "
                                   "font-size: %1px ;}")
                        .arg(uiScaled(14));
    for (const char *tab : { "Source", "Effect", "Title" }) {
        const QString name = QString::fromLatin1(tab);
        const QString picture = QStringLiteral("add_") + name.toLower();
        // The top padding pushes the caption down. The string pair fills %1 and %2 in one call;
        // the scaled number needs a second call, which fills the lowest marker left, %3.
        sheet += QStringLiteral("QPushButton#m_pb%1{border-image: url(:/img/images/effect_title/%2.png);"
                                "color:#999999;padding-top:%3px;}"
                                "QPushButton#m_pb%1:pressed{border-image: "
                                "url(:/img/images/effect_title/%2_pressed.png);}"
                                "QPushButton#m_pb%1:hover{border-image: url(:/img/images/effect_title/%2_hover.png);}")
                     .arg(name, picture)
                     .arg(uiScaled(50));
    }
    return sheet;
}
} // namespace

KsTabWidget::KsTabWidget(QWidget *parent)
    : QWidget(parent)
{
    initMaterialsImages();
    // This name is what the #this selector in the sheet matches, and the styled-background
    // attribute lets this plain widget paint that rule.
    setObjectName(QStringLiteral("this"));
    setAttribute(Qt::WA_StyledBackground);
    m_source = makeTab("m_pbSource", tr("ID_SOURCE"));
    m_effectTab = makeTab("m_pbEffect", tr("ID_EFFECT"));
    m_titleTab = makeTab("m_pbTitle", tr("ID_TITLE"));
    auto *tabs = new QVBoxLayout;
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(0);
    tabs->addWidget(m_source);
    tabs->addWidget(m_effectTab);
    tabs->addWidget(m_titleTab);
    tabs->addStretch();

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("m_swContent"));
    // Pages are created with the stack as parent but become pages only when added below, at
    // indexes 0, 1 and 2. showPage, the tab handlers and paintEvent all assume that order.
    m_video = new KsVideoWidget(m_stack);
    m_effect = new KsEffectWidget(m_stack);
    m_title = new KsTitleWidget(m_stack);

    auto *layout = new QHBoxLayout(this);
    // The one-pixel margin leaves room for the outline that paintEvent draws one pixel outside the
    // stack.
    const int one = uiScaled(1);
    layout->setContentsMargins(one, one, one, one);
    layout->setSpacing(0);
    layout->addLayout(tabs);
    layout->addWidget(m_stack);
    setStyleSheet(tabStyle());

    connect(m_video, &KsVideoWidget::sigToAddMediafeed, this, &KsTabWidget::sigToAddMediafeed);
    connect(m_video, &KsVideoWidget::sigToPreviewVideo, this, &KsTabWidget::sigToPreviewVideo);
    connect(m_video, &KsVideoWidget::sigToDelMediafeed, this, &KsTabWidget::sigToDelMediafeed);
    connect(m_effect, &KsEffectWidget::addEffect, this, &KsTabWidget::sigToAddEffect);
    connect(m_effect, &KsEffectWidget::previewEffect, this, &KsTabWidget::sigToPreviewEffect);

    m_stack->addWidget(m_video);
    m_stack->addWidget(m_effect);
    m_stack->addWidget(m_title);
    connect(m_source, &QPushButton::clicked, this, &KsTabWidget::on_m_pbSource_clicked);
    connect(m_effectTab, &QPushButton::clicked, this, &KsTabWidget::on_m_pbEffect_clicked);
    connect(m_titleTab, &QPushButton::clicked, this, &KsTabWidget::on_m_pbTitle_clicked);
    connect(m_stack, &QStackedWidget::currentChanged, this, &KsTabWidget::on_m_swContent_currentChanged);
    m_stack->setCurrentIndex(0);
}

QPushButton *KsTabWidget::makeTab(const char *name, const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    // No focus, so a tab click leaves keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(uiScaled(110), uiScaled(120));
    return button;
}

void KsTabWidget::showPage(int index)
{
    m_stack->setCurrentIndex(index);
    update();
}

void KsTabWidget::on_m_pbSource_clicked() { showPage(0); }
void KsTabWidget::on_m_pbEffect_clicked() { showPage(1); }
void KsTabWidget::on_m_pbTitle_clicked() { showPage(2); }

void KsTabWidget::on_m_swContent_currentChanged(int index)
{
    m_currentPage = index;
}

// The title page holds no selection, so only the source and transition pages are covered.
void KsTabWidget::clearSelection(bool sourcePage)
{
    qDebug() << "KsTabWidget::clearSelection" << sourcePage;
    if (sourcePage)
        m_video->clearSelection();
    else
        m_effect->clearSelection();
}

void KsTabWidget::reset()
{
    showPage(0);
    m_video->clearVideos();
    m_title->reset();
}

void KsTabWidget::reLayoutVideos(int width)
{
    qDebug() << "KsTabWidget::reLayoutVideos" << width;
    m_video->reLayoutVideos(width);
}

void KsTabWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    m_hover = true;
    update();
}

void KsTabWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hover = false;
    update();
}

void KsTabWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    const QPushButton *tabs[] = { m_source, m_effectTab, m_titleTab };
    QRect r;
    // An index outside 0 to 2 leaves r a null rectangle, so no tab is filled.
    if (m_currentPage >= 0 && m_currentPage < 3)
        r = tabs[m_currentPage]->geometry();
    // Crisp one-pixel lines: the high-quality hint the panel always asked for is ignored by the
    // raster engine, so it never smoothed them.
    QPainter painter(this);
    painter.setBrush(QColor(QStringLiteral("#222222")));
    // Filling the active tab with the page colour makes it look joined to the page.
    painter.drawRects(&r, 1);

    // The frame takes the accent colour only while hovered; otherwise it matches the page fill.
    const QColor frame(m_hover ? QStringLiteral("#72d2f2") : QStringLiteral("#222222"));
    const int one = uiScaled(1);
    // The left and top edges move out one pixel, the right edge moves in one, and the bottom moves
    // down one.
    r.adjust(-one, -one, -one, one);
    const QRect c = m_stack->geometry().adjusted(-one, -one, one, one);
    // The path runs down the tab's left side and along its bottom, then down the stack's left edge
    // below the tab and around the stack's bottom, right and top. It comes down the stack's left
    // edge to the tab's top and back along that top, so the edge between tab and page stays open.
    QPainterPath path(r.topLeft());
    path.lineTo(r.bottomLeft());
    path.lineTo(r.bottomRight());
    path.lineTo(c.bottomLeft());
    path.lineTo(c.bottomRight());
    path.lineTo(c.topRight());
    path.lineTo(c.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(r.topLeft());
    QPen pen(frame);
    pen.setWidth(one);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}
