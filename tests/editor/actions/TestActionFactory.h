#pragma once

#include "IKsActionFactory.h"

// The editor's own action factory, brought back to a new empty project between tests the way
// the new-project action does it.
inline void resetActionFactory()
{
    IKsActionFactory *factory = IKsActionFactory::getInstance();
    factory->toReleaseAllSource();
    factory->newProject();
}
