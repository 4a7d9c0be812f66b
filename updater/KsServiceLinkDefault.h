#pragma once

#include "UpdateServiceLink.h"

// The line the program uses when no test has put another in place.
std::unique_ptr<UpdateServiceLink> makeDefaultServiceLink();
