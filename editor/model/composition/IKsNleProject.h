#pragma once

#include "IKsFrameSource.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>

class IKsCompClip;
class IKsCompEffect;
class IKsCompTitle;
class IKsCompTrack;

// The root of the editing project: tracks, transitions and title, itself a frame source that
// composes track 0. Operations marked "locked" take the project's mutex; a caller holding
// lock() changes clips, transitions and the title through their own (lock-free) setters and
// the *NoLock forms below, so that composition never sees half a change.
class IKsNleProject : public IKsFrameSource
{
public:
    static std::shared_ptr<IKsNleProject> create();

    virtual bool lock() = 0;
    virtual void unlock() = 0;
    // Not locked: GUI thread only.
    virtual int getEffects(QList<std::shared_ptr<IKsCompEffect>> &out) = 0;
    // Locked.
    virtual int setEffects(const QList<std::shared_ptr<IKsCompEffect>> &effects) = 0;
    virtual int getTracks(QList<std::shared_ptr<IKsCompTrack>> &out) = 0;
    virtual int setTracks(const QList<std::shared_ptr<IKsCompTrack>> &tracks) = 0;
    virtual int setTitle(std::shared_ptr<IKsCompTitle> title) = 0;
    virtual int getTitle(std::shared_ptr<IKsCompTitle> &out) = 0;
    virtual int getTrackCount() = 0;
    virtual std::shared_ptr<IKsCompTrack> getTrack(int index) = 0;
    virtual std::shared_ptr<IKsCompTrack> insertTrack(int index) = 0;
    // Binds the clips of track 0 to opened media by file URL; the number bound, -1 without a track.
    virtual int PostFromJsonSyncFs(const QMap<QString, std::shared_ptr<IKsFrameSource>> &sources) = 0;
    // The first clip of a track that contains timeMs (milliseconds); empty when none.
    virtual std::shared_ptr<IKsCompClip> findClip(int trackIndex, int timeMs, int reserved) = 0;
    virtual int clear() = 0;

    // For callers that hold lock().
    virtual int setEffectsNoLock(const QList<std::shared_ptr<IKsCompEffect>> &effects) = 0;
    virtual int setTitleNoLock(std::shared_ptr<IKsCompTitle> title) = 0;
};
