#pragma once

#include "KsActionImpl.h"

#include <cstdint>

// Deletes the selected clip or transition.
class KsActionDel : public KsActionImpl
{
    Q_OBJECT
public:
    explicit KsActionDel(QObject *parent);

signals:
    void sigDelClipStart(uint64_t start);

protected slots:
    void onTriggered() override;
};
