#pragma once

#include <QString>

// A text the host program set as a property of the application ("workDir", "language",
// "userInfoDir", the cloud's hosts); empty when it set none.
QString appProperty(const char *name);
