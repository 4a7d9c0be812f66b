#pragma once

#include "KsStatisticWindowBase.h"

// The big answer-statistics window.
class KsQuestionStatistic : public KsStatisticWindowBase
{
    Q_OBJECT
public:
    KsQuestionStatistic(const QVariantMap &params, QWidget *parent = nullptr);

public slots:
    // Announces the end of the activity, then closes the window.
    void slotCloseWindow(bool close);

protected:
    void connectTitleClose(KsPageTitleRect *title) override;
};
