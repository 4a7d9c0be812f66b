#pragma once

#include "KsActionImpl.h"

// Starts an empty project, offering first to save unsaved changes when asked to.
class KsActionProjectNew : public KsActionImpl
{
    Q_OBJECT
public:
    explicit KsActionProjectNew(QObject *parent);

    void setInfo(int askToSave);
    void createProject();

public slots:
    void onActionResult(bool ok);

protected slots:
    void onTriggered() override;

private:
    bool m_askToSave = true;
};
