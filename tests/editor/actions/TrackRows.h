#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

class IKsNleProject;

// Project times are in microseconds.
constexpr int64_t kMs = 1000;
constexpr int64_t kS = 1000000;

// Track 0 and the transitions of a project as plain rows, for comparing with tables.
struct ClipRow
{
    int64_t start;
    int64_t duration;
    int64_t fileStart;
    bool operator==(const ClipRow &o) const
    {
        return start == o.start && duration == o.duration && fileStart == o.fileStart;
    }
};
struct EffectRow
{
    int type;
    int64_t start;
    int64_t duration;
    bool operator==(const EffectRow &o) const { return type == o.type && start == o.start && duration == o.duration; }
};
std::ostream &operator<<(std::ostream &os, const ClipRow &r);
std::ostream &operator<<(std::ostream &os, const EffectRow &r);

std::vector<ClipRow> clipRows(IKsNleProject *project);
std::vector<EffectRow> effectRows(IKsNleProject *project);

// The model's rules: clips back to back from 0; every transition ends at a clip's end and is
// no longer than that clip. Adds a test failure naming where for each breach.
void expectTrackRules(IKsNleProject *project, const char *where);
