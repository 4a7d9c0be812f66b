/*
 * Collects the media paths a project cannot find, either from its clips or from the results of an
 * open, and keeps each path once through a linear contains check. It also joins such a list into
 * text for the user.
 */
#include "KsMissingSources.h"

#include "IKsCompClip.h"
#include "IKsCompTrack.h"
#include "IKsNleProject.h"

#include <QDir>
#include <QFileInfo>

namespace KsMissingSources {

QStringList ofClips(const std::shared_ptr<IKsNleProject> &project)
{
    QStringList missing;
    KsClipList clips;
    // Only track 0 is inspected; a null project or a missing track yields an empty list.
    if (auto track = project ? project->getTrack(0) : nullptr)
        track->getClips(clips);
    for (const std::shared_ptr<IKsCompClip> &clip : clips) {
        const QString path = clip ? clip->getFileUrl() : QString();
        // A clip with a bound source counts as present even when its file is gone; unlike
        // notFound, an empty path is not skipped here.
        if (clip && !clip->getSource() && !QFileInfo(path).isFile() && !missing.contains(path))
            missing.append(path);
    }
    return missing;
}

QStringList notFound(const QList<IKsActionFactory::SourceLoadInfo> &loaded)
{
    QStringList missing;
    for (const IKsActionFactory::SourceLoadInfo &info : loaded) {
        if (!info.found && !info.path.isEmpty() && !missing.contains(info.path))
            missing.append(info.path);
    }
    return missing;
}

QString lines(const QStringList &paths)
{
    QStringList shown;
    for (const QString &path : paths)
        shown.append(QDir::toNativeSeparators(path));
    return shown.join(QLatin1Char('\n'));
}

} // namespace KsMissingSources
