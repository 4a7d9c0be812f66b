#pragma once

// The updater's four REST clients.
#include "KsCloudCommmonInterface.h"
#include "KsCloudActionStatistic.h"
#include "KsCloudOylaInterface.h"
#include "KsCloudPhpInsideInterface.h"
