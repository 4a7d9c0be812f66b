#pragma once

#include "KsActionImpl.h"

// Undoes the most recent command.
class KsActionUndo : public KsActionImpl
{
    Q_OBJECT
public:
    explicit KsActionUndo(QObject *parent);

protected slots:
    void onTriggered() override;
};
