#pragma once

#include "KsActionImpl.h"

// Adds a copy of the copied clip, or moves the cut one, at the edit cursor.
class KsActionPaste : public KsActionImpl
{
    Q_OBJECT
public:
    explicit KsActionPaste(QObject *parent);

protected slots:
    void onTriggered() override;
};
