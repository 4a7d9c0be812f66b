/*
 * Mixes picture b into picture a in place for a transition, and saves and loads the effect's
 * timing and type as JSON. blendFrames turns a project time into progress p and picks a cross-fade
 * or a sideways push. Both mixes clip to the top-left region shared by a, b and scratch. The
 * layout comes from b: one packed plane of 4 bytes a pixel, or three 4:2:0 planes. Pushes use
 * scratch only as a row buffer.
 */
#include "KsCompEffect.h"

#include "IKsVideoFrame.h"
#include "KsFrameHelpers.h"

#include <QDebug>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The common top-left area of the three frames and the layout of b.
struct Region
{
    int width = 0;
    int height = 0;
    bool packed32 = false; // one plane of 4 bytes per pixel; else planar 4:2:0
};

// Taking the minimum over all three frames keeps every row copy and blend inside each frame; the
// layout is read from b alone, so a and scratch must share it.
Region commonRegion(IKsVideoFrame *a, IKsVideoFrame *b, IKsVideoFrame *scratch)
{
    VideoFrameFormat fa {}, fb {}, fs {};
    a->getFormat(&fa);
    b->getFormat(&fb);
    scratch->getFormat(&fs);
    Region r;
    r.width = std::min({ fa.width, fb.width, fs.width });
    r.height = std::min({ fa.height, fb.height, fs.height });
    r.packed32 = fb.chroma == 1;
    return r;
}

// One plane of a push: columns [0, width) of every row of a shifted by k units, b's columns
// sliding in from the other side, through the scratch row.
void pushPlane(bool toLeft, IKsVideoFrame *a, IKsVideoFrame *b, IKsVideoFrame *scratch, int plane, int unitBytes,
               int width, int height, int k)
{
    if (!a->data[plane] || !b->data[plane] || !scratch->data[plane] || width <= 0)
        return;
    // k units of b enter and width - k units of a stay; with unitBytes 4 both counts are pixels of
    // the packed layout.
    const size_t kBytes = size_t(k) * unitBytes;
    const size_t restBytes = size_t(width - k) * unitBytes;
    for (int y = 0; y < height; ++y) {
        uint8_t *rowA = a->data[plane] + size_t(y) * a->linesize[plane];
        const uint8_t *rowB = b->data[plane] + size_t(y) * b->linesize[plane];
        uint8_t *rowS = scratch->data[plane] + size_t(y) * scratch->linesize[plane];
        // toLeft builds a's units k..width-1 followed by b's first k, e.g. width 8 and k 3 give
        // a3..a7 b0 b1 b2; otherwise b's last k units lead and a's first width - k follow, so a
        // moves right.
        if (toLeft) {
            std::memcpy(rowS, rowA + kBytes, restBytes);
            std::memcpy(rowS + restBytes, rowB, kBytes);
        } else {
            std::memcpy(rowS, rowB + restBytes, kBytes);
            std::memcpy(rowS + kBytes, rowA, restBytes);
        }
        // The row is built in scratch first because both layouts read from rowA, which this copy
        // overwrites.
        std::memcpy(rowA, rowS, kBytes + restBytes);
    }
}

} // namespace

std::shared_ptr<IKsCompEffect> IKsCompEffect::create()
{
    return std::make_shared<KsCompEffect>();
}

bool KsCompEffect::getJSONObj(QJsonObject &node)
{
    node.insert(QStringLiteral("type"), QStringLiteral("effect"));
    node.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    node.insert(QStringLiteral("proj_start"), double(m_times.proj_start));
    node.insert(QStringLiteral("duration"), double(m_times.duration));
    node.insert(QStringLiteral("eff_type"), int(m_type));
    return true;
}

// Times are stored as doubles and truncated back to integers; a missing eff_type reads as 0.
bool KsCompEffect::fromJSONObj(const QJsonObject &node)
{
    const QString type = node.value(QStringLiteral("type")).toString();
    if (type != QLatin1String("effect")) {
        qDebug() << "KsCompEffect::fromJSONObj"
                 << "effect type: " << type;
        return false;
    }
    m_times.proj_start = int64_t(std::trunc(node.value(QStringLiteral("proj_start")).toDouble()));
    m_times.duration = int64_t(std::trunc(node.value(QStringLiteral("duration")).toDouble()));
    m_type = EffType_t(node.value(QStringLiteral("eff_type")).toInt(0));
    return true;
}

// Types whose value lies from EffType_Alpha to EffType_LeftToRight inclusive take a second input,
// any other takes one; either pointer may be null.
int KsCompEffect::getInputCounts(int *first, int *second)
{
    if (first)
        *first = 1;
    if (second)
        *second = (m_type >= EffType_Alpha && m_type <= EffType_LeftToRight) ? 2 : 1;
    return 0;
}

int KsCompEffect::getTimes(EffectTimes *out)
{
    if (out)
        *out = m_times;
    return 0;
}

int KsCompEffect::setTimes(const EffectTimes *times)
{
    if (times)
        m_times = *times;
    return 0;
}

int KsCompEffect::alphaAt(float p)
{
    // p 0.5 gives 127, any p at or past 1 gives 255, negatives give 0.
    const float alpha = std::trunc(p * 255.0f);
    return int(std::clamp(alpha, 0.0f, 255.0f));
}

int KsCompEffect::pushColumns(int width, float p)
{
    // E.g. width 1280 at p 0.25 gives 320; the result stays within 0..width, and a negative width
    // yields 0.
    return std::clamp(int(std::trunc(float(width) * p)), 0, std::max(width, 0));
}

int KsCompEffect::blendFrames(int64_t t, IKsVideoFrame *a, IKsVideoFrame *b, IKsVideoFrame *scratch)
{
    if (!a || !b || !scratch || m_times.duration < 2)
        return -1;
    if (t < m_times.proj_start)
        return -2;
    // Progress is the elapsed share of the duration, e.g. start 1000, duration 4000, t 2000 give p
    // 0.25; it is not capped, and each mix returns 1 and leaves a untouched once p reaches 1.
    const float p = float(t - m_times.proj_start) / float(m_times.duration);
    switch (m_type) {
    case EffType_Alpha:
        return crossFade(p, a, b, scratch);
    case EffType_RightToLeft:
        return push(true, p, a, b, scratch);
    case EffType_LeftToRight:
        return push(false, p, a, b, scratch);
    }
    // Any other type leaves a unchanged and reports 0.
    return 0;
}

int KsCompEffect::crossFade(float p, IKsVideoFrame *a, IKsVideoFrame *b, IKsVideoFrame *scratch)
{
    if (p >= 1.0f)
        return 1;
    const Region r = commonRegion(a, b, scratch);
    const int alpha = alphaAt(p);
    if (r.packed32) {
        blendAlpha(a->data[0], a->linesize[0], b->data[0], b->linesize[0], r.width, r.height, alpha);
        return 0;
    }
    // In both layouts blendAlpha receives a row's byte width divided by 4: here width 1280 gives
    // 320 for luma and 160 for each half-size chroma plane.
    blendAlpha(a->data[0], a->linesize[0], b->data[0], b->linesize[0], r.width / 4, r.height, alpha);
    for (int plane = 1; plane <= 2; ++plane)
        blendAlpha(a->data[plane], a->linesize[plane], b->data[plane], b->linesize[plane], (r.width / 2) / 4,
                   r.height / 2, alpha);
    return 0;
}

int KsCompEffect::push(bool toLeft, float p, IKsVideoFrame *a, IKsVideoFrame *b, IKsVideoFrame *scratch)
{
    if (p >= 1.0f)
        return 1;
    const Region r = commonRegion(a, b, scratch);
    if (r.packed32) {
        pushPlane(toLeft, a, b, scratch, 0, 4, r.width, r.height, pushColumns(r.width, p));
        return 0;
    }
    pushPlane(toLeft, a, b, scratch, 0, 1, r.width, r.height, pushColumns(r.width, p));
    // Chroma planes count their own columns from the half width, e.g. width 1281 at p 0.5 moves
    // 640 luma columns and 320 of 640 chroma columns.
    const int w2 = r.width / 2;
    const int k2 = pushColumns(w2, p);
    for (int plane = 1; plane <= 2; ++plane)
        pushPlane(toLeft, a, b, scratch, plane, 1, w2, r.height / 2, k2);
    return 0;
}
