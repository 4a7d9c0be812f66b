#pragma once

#include "KsActionImpl.h"

// Stores the selected clip as cut; a later paste moves it.
class KsActionCut : public KsActionImpl
{
    Q_OBJECT
public:
    explicit KsActionCut(QObject *parent);

protected slots:
    void onTriggered() override;
};
