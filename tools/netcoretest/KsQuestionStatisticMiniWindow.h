#pragma once

#include "KsStatisticWindowBase.h"

// The small answer-statistics window: its close button hands the list's position on to the big
// window.
class KsQuestionStatisticMiniWindow : public KsStatisticWindowBase
{
    Q_OBJECT
public:
    KsQuestionStatisticMiniWindow(const QVariantMap &params, QWidget *parent = nullptr);

signals:
    void sigCloseWindow(bool close);
    void sigGotoQuestionStatisticBigWindow();
    void sigGotoQuestionStatisticBigWindow(QString pos);

public slots:
    void slotTitleCloseWindow(bool close);
    void slotCloseWindow(bool close);

protected:
    void connectTitleClose(KsPageTitleRect *title) override;
};
