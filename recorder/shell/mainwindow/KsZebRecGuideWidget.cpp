/*
 * A frameless two-page picture guide in a QStackedWidget. The next button on page one moves to
 * page two. The got-it button on page one and the finish button on page two both call
 * ksStoreRectGuideSeen and hide the widget. All three buttons carry their name in an "ID" property
 * and share one click slot, which dispatches on it. The widget deletes itself on close, but hiding
 * keeps it alive, and showFirstPage returns it to page one.
 */
#include "KsZebRecGuideWidget.h"

#include "KsMainWindowResources.h"
#include "KsMainWindowScale.h"
#include "KsRectGuideSetting.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariant>

namespace {

const char *const kPageStyle
    = "QWidget#%1{background-color: transparent;border-image: url(:/img/images/main_widget/%2.png);}";
const char *const kButtonStyle
    = "QPushButton#%1{background-color: transparent;border:none;border-image: url(:/img/images/main_widget/%2.png);}";
const char *const kKnowStyle = "QPushButton#KNOWBTN{background-color: transparent;border:none;font-family: Microsoft "
                               "YaHei;font-size: %1px;color: #BCBCBC;text-align: center;}";

} // namespace

KsZebRecGuideWidget::KsZebRecGuideWidget(QWidget *parent)
    : QWidget(parent)
{
    ksInitMainWindowResources();
    // The scale comes from the application's "scalefactor" property and falls back to 1.0 when
    // that property is unset.
    const QVariant factor = qApp->property("scalefactor");
    m_scale = factor.isValid() ? factor.toDouble() : 1.0;
    const double s = m_scale;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The same 556 by 162 design numbers as the main window's panel, used both for this widget and
    // for each page.
    const QSize size(ksTruncated(556, s), ksTruncated(162, s));
    setFixedSize(size);

    m_stack = new QStackedWidget(this);
    m_stack->setFixedSize(size);
    auto *first = new QWidget(m_stack);
    first->setObjectName(QStringLiteral("RECSTEPONE"));
    first->setFixedSize(size);
    first->setAttribute(Qt::WA_StyledBackground);
    // %1 is the object name the selector must match and %2 the background picture's resource name.
    first->setStyleSheet(QString(kPageStyle).arg(QStringLiteral("RECSTEPONE"), QStringLiteral("ID_ZEB_REC_ONE")));
    auto *second = new QWidget(m_stack);
    second->setObjectName(QStringLiteral("RECSTEPTWO"));
    second->setFixedSize(size);
    second->setAttribute(Qt::WA_StyledBackground);
    second->setStyleSheet(QString(kPageStyle).arg(QStringLiteral("RECSTEPTWO"), QStringLiteral("ID_ZEB_REC_TWO")));

    // All three buttons go through makeButton, so each gets the ID property and the shared click
    // slot; the page passed in becomes the parent.
    QPushButton *next = makeButton(QStringLiteral("NEXTBTN"), QSize(ksTruncated(98, s), ksTruncated(48, s)), first);
    next->setStyleSheet(QString(kButtonStyle).arg(QStringLiteral("NEXTBTN"), QStringLiteral("ID_ZEB_REC_NEXT_BUTTON")));
    QPushButton *know = makeButton(QStringLiteral("KNOWBTN"), QSize(ksTruncated(98, s), ksTruncated(20, s)), first);
    // Its text is kept with the main window's other texts, under QObject.
    know->setText(QObject::tr("ID_ME_KNOW"));
    know->setStyleSheet(QString(kKnowStyle).arg(ksTruncated(12, s)));
    QPushButton *finish
        = makeButton(QStringLiteral("FINISHBTN"), QSize(ksTruncated(98, s), ksTruncated(48, s)), second);
    finish->setStyleSheet(
        QString(kButtonStyle).arg(QStringLiteral("FINISHBTN"), QStringLiteral("ID_ZEB_REC_FINISHED_BUTTON")));

    auto *firstLayout = new QVBoxLayout(first);
    // Page one: after a 76-unit top gap, the next button sits right-aligned 20 units from the
    // edge, with the got-it row 4 units below it.
    firstLayout->setContentsMargins(0, ksTruncated(76, s), 0, 0);
    firstLayout->setSpacing(0);
    auto *nextRow = new QHBoxLayout;
    nextRow->setContentsMargins(0, 0, 0, 0);
    nextRow->setSpacing(0);
    nextRow->addStretch();
    nextRow->addWidget(next);
    nextRow->addSpacing(ksTruncated(20, s));
    auto *knowRow = new QHBoxLayout;
    knowRow->setContentsMargins(0, 0, 0, 0);
    knowRow->setSpacing(0);
    knowRow->addStretch();
    knowRow->addWidget(know);
    knowRow->addSpacing(ksTruncated(20, s));
    firstLayout->addLayout(nextRow);
    firstLayout->addSpacing(ksTruncated(4, s));
    firstLayout->addLayout(knowRow);
    firstLayout->addStretch();

    auto *secondLayout = new QHBoxLayout(second);
    // Page two: the 50-unit top margin, the 48-unit finish button and the 64-unit bottom margin
    // add up to the full 162-unit height. The button ends 156 units from the right edge.
    secondLayout->setContentsMargins(0, ksTruncated(50, s), 0, ksTruncated(64, s));
    secondLayout->setSpacing(0);
    secondLayout->addStretch();
    secondLayout->addWidget(finish);
    secondLayout->addSpacing(ksTruncated(156, s));

    // The page indexes follow this add order, 0 then 1, which setCurrentIndex(1) in the slot and
    // showFirstPage rely on.
    m_stack->addWidget(first);
    m_stack->addWidget(second);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_stack);
    m_stack->setCurrentIndex(0);
}

// The ID property repeats the object name. Routing reads the property, so a later object-name
// change does not affect which action a click takes.
QPushButton *KsZebRecGuideWidget::makeButton(const QString &name, const QSize &size, QWidget *page)
{
    auto *button = new QPushButton(page);
    button->setObjectName(name);
    button->setProperty("ID", name);
    button->setFixedSize(size);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, &KsZebRecGuideWidget::slotPushBtnClicked);
    return button;
}

void KsZebRecGuideWidget::showFirstPage()
{
    m_stack->setCurrentIndex(0);
}

int KsZebRecGuideWidget::currentPage() const
{
    return m_stack->currentIndex();
}

void KsZebRecGuideWidget::slotPushBtnClicked()
{
    // Without a sender, for example when the slot is called directly, the id is empty and nothing
    // happens.
    const QObject *button = sender();
    const QString id = button ? button->property("ID").toString() : QString();
    if (id == QLatin1String("NEXTBTN")) {
        m_stack->setCurrentIndex(1);
    } else if (id == QLatin1String("KNOWBTN") || id == QLatin1String("FINISHBTN")) {
        // Both ways out record that the guide was seen. hide() rather than close() keeps the
        // widget alive despite WA_DeleteOnClose.
        ksStoreRectGuideSeen();
        hide();
    }
}
