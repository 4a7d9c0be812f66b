#pragma once

#include "KsActionImpl.h"

#include <cstdint>

// Moves the clip at timesrc to timetgt, unless that leaves it where it is.
class KsActionVideoPos : public KsActionImpl
{
    Q_OBJECT
public:
    explicit KsActionVideoPos(QObject *parent);

    void setInfo(int64_t timesrc, int64_t timetgt);

protected slots:
    void onTriggered() override;

private:
    int64_t m_timesrc = 0;
    int64_t m_timetgt = 0;
};
