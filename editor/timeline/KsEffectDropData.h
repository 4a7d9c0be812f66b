#pragma once

#include "IKsDropData.h"

class QMimeData;

// A transition dragged from the transition list: its effect type.
class KsEffectDropData : public IKsDropData
{
public:
    static constexpr int kType = 3;

    KsEffectDropData(const int &effType, QMimeData *mime);

    int type() override { return kType; }
    QVariant data() override { return QVariant(m_effType); }

private:
    int m_effType;
};
