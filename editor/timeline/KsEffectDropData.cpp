#include "KsEffectDropData.h"

KsEffectDropData::KsEffectDropData(const int &effType, QMimeData *mime)
    : m_effType(effType)
{
    Q_UNUSED(mime); // the mime data owns this payload; see KsDropMimeData
}
