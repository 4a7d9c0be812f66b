/*
 * Adds a clip for a media file to track 0, right after the first clip whose span ends past m_time,
 * and then selects the new clip. execute runs in a fixed order. It saves the selection, snapshots
 * the clip and transition pairs, and edits m_pairsAfter. It then sets m_changed and lays out the
 * track through applyPairs. Last, it sets and records the new selection. When a template clip is
 * given, the new clip takes its times and a fresh copy of its transition.
 */
#include "KsCmdVideoAdd.h"

#include "IKsCompClip.h"
#include "IKsCompEffect.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"

#include <QDebug>
#include <QFile>

KsCmdVideoAdd::KsCmdVideoAdd(std::shared_ptr<IKsNleProject> project, std::shared_ptr<IKsMediafeed> media, int64_t time,
    std::shared_ptr<IKsCompClip> templateClip, int uiType)
    : m_uiType(uiType)
    , m_time(time)
    , m_media(std::move(media))
    , m_template(std::move(templateClip))
{
    m_project = std::move(project);
}

void KsCmdVideoAdd::execute()
{
    qDebug() << "KsCmdVideoAdd::execute";
    KsCommandImpl::execute();
    snapshotTrack();
    MediaFileInfo info;
    if (!m_media || !m_media->getMediaInfo(&info)) {
        // Nothing to add: the command stays a no-op for undo and redo.
        recordSelectionAfter();
        return;
    }
    // Whole milliseconds, as the time line counts them.
    const int64_t duration = int64_t(double(info.duration) / 1000) * 1000;

    // The index starts at the last clip, so a time past every clip appends at the end. On an empty
    // track it is -1, and the clip goes in at 0. For clips [0,5000) and [5000,9000) with m_time
    // 6000, index is 1 and the clip is inserted at 2.
    int index = int(m_pairsAfter.size()) - 1;
    for (size_t i = 0; i < m_pairsAfter.size(); ++i) {
        ClipTimes times;
        m_pairsAfter[i].clip->getTimes(&times);
        if (m_time < times.proj_start + times.duration) {
            index = int(i);
            break;
        }
    }

    std::shared_ptr<IKsCompClip> clip = IKsCompClip::create();
    clip->setSource(m_media);
    // The fields are proj_start, duration and file_start: the clip plays the file from 0 for its
    // whole length, and a template overwrites all three. proj_start is recomputed by
    // rebuildFromPairs anyway.
    ClipTimes times { 0, duration, 0 };
    if (m_template)
        m_template->getTimes(&times);
    clip->setTimes(&times);
    // The media's path is UTF-8 here: the same name binds again when the project is reopened.
    clip->setFileUrl(QFile::decodeName(QByteArray::fromStdString(info.path)));

    ClipEffectPair pair { clip, nullptr };
    if (m_template) {
        // The template's transition is found by object identity in the snapshot. Only its times
        // and type are copied into a new effect, so the template keeps its own.
        for (const ClipEffectPair &before : m_pairsBefore) {
            if (before.clip != m_template || !before.effect)
                continue;
            std::shared_ptr<IKsCompEffect> effect = IKsCompEffect::create();
            EffectTimes effectTimes;
            before.effect->getTimes(&effectTimes);
            effect->setTimes(&effectTimes);
            effect->setEffType(before.effect->getEffType());
            effect->setProject(m_project.get());
            pair.effect = effect;
            break;
        }
    }
    // index + 1 equal to the list's size means appending; insert would accept it too, but the
    // branch keeps the position in range.
    const size_t at = size_t(index + 1);
    if (at < m_pairsAfter.size())
        m_pairsAfter.insert(m_pairsAfter.begin() + long(at), pair);
    else
        m_pairsAfter.push_back(pair);

    m_changed = true;
    applyPairs(m_pairsAfter);
    // Read after applyPairs, because the rebuild is what sets the clip's place on the time line.
    ClipTimes placed;
    clip->getTimes(&placed);
    IKsSelection *selection = IKsSelection::getInstance();
    selection->setCurTime(uint64_t(placed.proj_start));
    selection->setSelection(clip, IKsSelection::SelObject_Clip, IKsSelection::SelUIType(m_uiType));
    recordSelectionAfter();
}
