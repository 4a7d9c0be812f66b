#pragma once

#include "KsActionImpl.h"

// Stores the selected clip as copied.
class KsActionCopy : public KsActionImpl
{
    Q_OBJECT
public:
    explicit KsActionCopy(QObject *parent);

protected slots:
    void onTriggered() override;
};
