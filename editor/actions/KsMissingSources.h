#pragma once

#include "IKsActionFactory.h"

#include <QList>
#include <QStringList>

#include <memory>

class IKsNleProject;

// Media files a project needs and cannot find (moved or deleted since it was saved).
namespace KsMissingSources {

// The files of the clips that have no media bound and whose file is not there, each once, in
// timeline order.
QStringList ofClips(const std::shared_ptr<IKsNleProject> &project);
// The files a project open did not find, each once.
QStringList notFound(const QList<IKsActionFactory::SourceLoadInfo> &loaded);
// The list as the user reads it: one native path a line.
QString lines(const QStringList &paths);

} // namespace KsMissingSources
