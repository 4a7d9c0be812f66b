#pragma once

#include <QString>

// The single-instance socket of appId for this user: in the runtime folder, told apart by the
// ProgramData root so that separate installations (and test homes) never meet.
QString instanceSocketPath(const QString &appId);
