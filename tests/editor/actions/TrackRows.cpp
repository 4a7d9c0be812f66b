/*
 * Turns track 0's clips and the project's transitions into plain rows that tests compare with
 * tables and print in failure messages. expectTrackRules builds both lists and adds one gtest
 * failure for each breach.
 */
#include "TrackRows.h"

#include "IKsCompClip.h"
#include "IKsCompEffect.h"
#include "IKsCompTrack.h"
#include "IKsNleProject.h"

#include <gtest/gtest.h>

std::ostream &operator<<(std::ostream &os, const ClipRow &r)
{
    return os << "clip(" << r.start << ", " << r.duration << ", " << r.fileStart << ")";
}

std::ostream &operator<<(std::ostream &os, const EffectRow &r)
{
    return os << "effect(type " << r.type << ", " << r.start << ", " << r.duration << ")";
}

std::vector<ClipRow> clipRows(IKsNleProject *project)
{
    std::vector<ClipRow> rows;
    KsClipList clips;
    // A project without track 0 yields an empty clip list.
    if (auto track = project->getTrack(0))
        track->getClips(clips);
    for (const auto &clip : clips) {
        ClipTimes t;
        clip->getTimes(&t);
        rows.push_back({ t.proj_start, t.duration, t.file_start });
    }
    return rows;
}

std::vector<EffectRow> effectRows(IKsNleProject *project)
{
    std::vector<EffectRow> rows;
    QList<std::shared_ptr<IKsCompEffect>> effects;
    project->getEffects(effects);
    for (const auto &effect : effects) {
        EffectTimes t;
        effect->getTimes(&t);
        rows.push_back({ int(effect->getEffType()), t.proj_start, t.duration });
    }
    return rows;
}

void expectTrackRules(IKsNleProject *project, const char *where)
{
    const std::vector<ClipRow> clips = clipRows(project);
    // Each clip must start where the previous one ended, and the first must start at 0. For
    // example, clips 0+6 s and 6 s+5 s pass, but a second clip starting at 7 s fails.
    int64_t end = 0;
    for (const ClipRow &clip : clips) {
        EXPECT_EQ(clip.start, end) << where << ": clips not back to back at " << clip;
        end = clip.start + clip.duration;
    }
    for (const EffectRow &effect : effectRows(project)) {
        bool owned = false;
        for (const ClipRow &clip : clips) {
            // A transition from 10200 ms lasting 800 ms ends at 11000 ms, the end of a 5 s clip
            // starting at 6 s, so that clip owns it.
            if (effect.start + effect.duration == clip.start + clip.duration && effect.duration <= clip.duration)
                owned = true;
        }
        EXPECT_TRUE(owned) << where << ": " << effect << " ends at no clip's end or outlasts its clip";
    }
}
