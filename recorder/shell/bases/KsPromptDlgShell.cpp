/*
 * Builds a frameless, application-modal dialog whose translucent window holds a shadowed, rounded
 * dark panel. The panel has a title row with a label and a close button on top and one replaceable
 * content widget below it. The content widget's confirm and cancel signals accept or close the
 * dialog. Sizes follow the application's scalefactor property. The window can be dragged only by
 * pressing inside the title bar, and each move is also reported as an offset through sigMoved.
 */
#include "KsPromptDlgShell.h"

#include "KsPromptDlgShellInnerWidget.h"
#include "KsRecorderBasesResources.h"

#include <QColor>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

// Scaled sizes never fall below one pixel: at scale 0.05, 10 * 0.05 is 0.5, which truncates to 0
// and is raised to 1.
static int atLeastOne(double value)
{
    return std::max(1, int(value));
}

KsPromptDlgShell::KsPromptDlgShell(const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_title(title)
{
    ksInitRecorderBasesResources();
    const QVariant property = qApp->property("scalefactor");
    // Falls back to scale 1.0 when the application has no scalefactor property.
    const double s = property.isValid() ? property.toDouble() : 1.0;
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The window paints no background of its own, so only the shadow shows in the margin around
    // the panel.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::ApplicationModal);

    auto *effectHost = new QWidget(this);
    effectHost->setObjectName("wdEffect");
    effectHost->setStyleSheet("QWidget#wdEffect{background-color:transparent;}");
    auto *shadow = new QGraphicsDropShadowEffect(effectHost);
    shadow->setBlurRadius(atLeastOne(10 * s));
    // A zero offset spreads the shadow evenly on all sides.
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 255));
    effectHost->setGraphicsEffect(shadow);

    auto *grid = new QGridLayout(this);
    // The margin leaves room inside the window for the shadow's blur; without it, the shadow would
    // be clipped at the window edge.
    const int margin = atLeastOne(10 * s);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setSpacing(0);
    grid->addWidget(effectHost);

    auto *effectLayout = new QVBoxLayout(effectHost);
    effectLayout->setContentsMargins(0, 0, 0, 0);
    effectLayout->setSpacing(0);
    auto *back = new QFrame(this);
    back->setObjectName("wdBack");
    back->setStyleSheet(
        QString("QFrame#wdBack{ border:0px solid #d9d9d9; border-radius: %1px;background-color:#292929;}")
            .arg(atLeastOne(12 * s)));
    effectLayout->addWidget(back);

    m_contentLayout = new QVBoxLayout(back);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);

    m_titleWidget = new QWidget(back);
    m_titleWidget->setObjectName("m_pTitleWidget");
    // A plain QWidget paints its style-sheet background only when this attribute is set.
    m_titleWidget->setAttribute(Qt::WA_StyledBackground);
    m_titleWidget->setStyleSheet("QWidget#m_pTitleWidget{background-color: #292929; border-bottom: 0px solid "
                                 "#e8e8e8;border-radius: 12px;}");
    m_titleWidget->setFixedHeight(atLeastOne(40 * s));
    auto *titleRow = new QHBoxLayout(m_titleWidget);
    titleRow->setContentsMargins(atLeastOne(16 * s), 0, atLeastOne(12 * s), 0);
    titleRow->setSpacing(0);

    auto *titleLabel = new QLabel(title, m_titleWidget);
    titleLabel->setStyleSheet(
        QString("QLabel{font-size:%1px; font-family:Microsoft YaHei;color:#ffffff;background-color: #292929; }")
            .arg(atLeastOne(14 * s)));
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto *closeButton = new QPushButton(m_titleWidget);
    closeButton->setObjectName("exitBtn");
    closeButton->setFocusPolicy(Qt::NoFocus);
    const QString closePicture = ":/img/images/main_widget/main_close_btn_active.png";
    closeButton->setStyleSheet(QString("QPushButton#exitBtn{background-color:transparent;border-image: url(%1);}"
                                       "QPushButton#exitBtn:hover{background-color:transparent;border-image: "
                                       "url(%2);}")
                                   .arg(closePicture, closePicture));
    closeButton->setFixedSize(atLeastOne(16 * s), atLeastOne(16 * s));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    titleRow->addWidget(titleLabel);
    titleRow->addStretch();
    titleRow->addWidget(closeButton);

    m_contentLayout->addWidget(m_titleWidget);
    setStyleSheet("background-color: lightgray;");
}

void KsPromptDlgShell::setContentWidget(KsPromptDlgShellInnerWidget *widget)
{
    // The previous content is only taken out of the layout and is not deleted here. A null widget
    // leaves the panel with just the title row.
    if (m_innerWidget)
        m_contentLayout->removeWidget(m_innerWidget);
    m_innerWidget = widget;
    if (!widget)
        return;
    m_contentLayout->addWidget(widget);
    connect(widget, &KsPromptDlgShellInnerWidget::sigConfirm, this, &QDialog::accept);
    connect(widget, &KsPromptDlgShellInnerWidget::sigCancel, this, &QDialog::close);
}

void KsPromptDlgShell::showOnGlobalCenter()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centring uses the primary screen's size and the dialog's size at the moment of the call.
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    show();
}

void KsPromptDlgShell::onConfirm()
{
    // By default confirming just closes; the method is virtual, so a derived dialog can replace
    // it.
    close();
}

// The title bar in dialog coordinates: it sits inside the shadow margin and the panel.
QRect KsPromptDlgShell::titleBarRect() const
{
    // mapTo adds up the shadow margin and the nested widgets' offsets, so the result is comparable
    // with event positions in the dialog.
    return QRect(m_titleWidget->mapTo(this, QPoint(0, 0)), m_titleWidget->size());
}

void KsPromptDlgShell::mousePressEvent(QMouseEvent *event)
{
    // A press outside the title bar leaves dragging off, so the content area never moves the
    // window.
    if (titleBarRect().contains(event->pos())) {
        m_dragStartX = event->pos().x();
        m_dragStartY = event->pos().y();
        m_dragging = true;
    }
    QDialog::mousePressEvent(event);
}

void KsPromptDlgShell::mouseMoveEvent(QMouseEvent *event)
{
    // Example: press at (50, 20) and pointer now at (58, 23) give an offset of (8, 3). After the
    // move the pointer is back at (50, 20) locally, so each event yields only the newest step.
    const QPoint offset(event->pos().x() - m_dragStartX, event->pos().y() - m_dragStartY);
    if (m_dragging) {
        move(pos() + offset);
        emit sigMoved(offset);
    }
    QDialog::mouseMoveEvent(event);
}

void KsPromptDlgShell::mouseReleaseEvent(QMouseEvent *event)
{
    // Any release ends the drag, wherever it happens.
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
