#pragma once

// The transfer manager under the name the test program's callers use: one interface with one
// identifier ("com.zum.tessel.IKsResOperator/1.0").
#include "IKsTransferManager.h"

using IKsResOperator = IKsTransferManager;
