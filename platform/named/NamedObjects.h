#pragma once

#include <QString>

// Where the session's named objects live: the user's runtime folder ($XDG_RUNTIME_DIR, which
// only the user may enter), so one name means one object per user.
namespace NamedObjects {

// $XDG_RUNTIME_DIR; when unset, a folder of this user under the temporary folder, created
// user-only. Empty when neither is usable.
QString runtimeDir();

// The path of the named object in the runtime folder; empty when there is no runtime folder
// or the name holds a "/".
QString pathOf(const QString &name);

} // namespace NamedObjects
