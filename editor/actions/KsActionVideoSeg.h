#pragma once

#include "KsActionImpl.h"

// Splits the clip at the edit cursor.
class KsActionVideoSeg : public KsActionImpl
{
    Q_OBJECT
public:
    explicit KsActionVideoSeg(QObject *parent);

protected slots:
    void onTriggered() override;
};
