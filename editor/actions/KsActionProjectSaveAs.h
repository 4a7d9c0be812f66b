#pragma once

#include "KsActionImpl.h"

// Writes a copy of the project under another name; the project keeps its own file.
class KsActionProjectSaveAs : public KsActionImpl
{
    Q_OBJECT
public:
    explicit KsActionProjectSaveAs(QObject *parent);

protected slots:
    void onTriggered() override;
};
