#pragma once

#include "KsActionImpl.h"

// Writes the project to its own file, asking for a name the first time. Reports through
// actionResult whether the project is now safely on disk.
class KsActionProjectSave : public KsActionImpl
{
    Q_OBJECT
public:
    explicit KsActionProjectSave(QObject *parent);

protected slots:
    void onTriggered() override;

private:
    void finish(bool ok);
};
