/*
 * Closes the small window on the title strip's request after announcing the activity's end and
 * passing its vertical scroll position on, as text, for the big window.
 */
#include "KsQuestionStatisticMiniWindow.h"

#include "KsPageTitleRect.h"
#include "KsScrollArea.h"

#include <QDebug>
#include <QScrollBar>

KsQuestionStatisticMiniWindow::KsQuestionStatisticMiniWindow(const QVariantMap &params, QWidget *parent)
    : KsStatisticWindowBase(params, parent)
{ }

void KsQuestionStatisticMiniWindow::connectTitleClose(KsPageTitleRect *title)
{
    connect(title, &KsPageTitleRect::sigCloseWindow, this, &KsQuestionStatisticMiniWindow::slotTitleCloseWindow);
}

void KsQuestionStatisticMiniWindow::slotTitleCloseWindow(bool)
{
    emit sigActiveOver();
    // Zero before setData has built the list. A position of 150 is sent as "150", which the big
    // window doubles at chart scale 2.
    const int value = scrollArea() ? scrollArea()->verticalScrollBar()->value() : 0;
    qDebug() << "KsQuestionStatisticMiniWindow::slotTitleCloseWindow" << value;
    emit sigGotoQuestionStatisticBigWindow(QString::number(value));
    close();
}

void KsQuestionStatisticMiniWindow::slotCloseWindow(bool)
{
    close();
}
