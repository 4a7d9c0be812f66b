#pragma once

#include "KsActionImpl.h"

#include "IKsCompEffect.h"

#include <cstdint>

// Adds or changes the transition at the end of a clip.
class KsActionEffectChanged : public KsActionImpl
{
    Q_OBJECT
public:
    explicit KsActionEffectChanged(QObject *parent);

    void setInfo(int64_t start, int64_t duration, IKsCompEffect::EffType_t type);

public slots:
    void clear() override { }

protected slots:
    void onTriggered() override;

private:
    int64_t m_start = 0;
    int64_t m_duration = 0;
    IKsCompEffect::EffType_t m_type = IKsCompEffect::EffType_Alpha;
};
