#pragma once

#include "KsActionImpl.h"

// Redoes the most recently undone command.
class KsActionRedo : public KsActionImpl
{
    Q_OBJECT
public:
    explicit KsActionRedo(QObject *parent);

protected slots:
    void onTriggered() override;
};
