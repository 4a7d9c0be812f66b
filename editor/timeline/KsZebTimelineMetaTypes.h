#pragma once

#include "IKsCompEffect.h"
#include "IKsSelection.h"

#include <QMetaType>

// Types the timeline's signals carry, known by name to queued connections and signal spies.
Q_DECLARE_METATYPE(IKsCompEffect::EffType_t)

void registerTimelineMetaTypes();
