/*
 * Closes the big window on the title strip's request, emitting sigActiveOver first so the
 * activity's end is announced before close() runs.
 */
#include "KsQuestionStatistic.h"

#include "KsPageTitleRect.h"

KsQuestionStatistic::KsQuestionStatistic(const QVariantMap &params, QWidget *parent)
    : KsStatisticWindowBase(params, parent)
{ }

void KsQuestionStatistic::connectTitleClose(KsPageTitleRect *title)
{
    connect(title, &KsPageTitleRect::sigCloseWindow, this, &KsQuestionStatistic::slotCloseWindow);
}

void KsQuestionStatistic::slotCloseWindow(bool)
{
    emit sigActiveOver();
    close();
}
