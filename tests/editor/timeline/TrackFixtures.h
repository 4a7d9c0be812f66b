#pragma once

#include "IKsCompClip.h"
#include "IKsCompEffect.h"
#include "IKsDropData.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// Project times are in microseconds.
constexpr int64_t kS = 1000000;

class IKsMediafeed;
class QWidget;

// Small pieces the track tests share: model clips and transitions with given times, generated
// media files, and drops delivered as the drag of this process would deliver them.
namespace TrackFixtures {

std::shared_ptr<IKsCompClip> clip(int64_t startUs, int64_t durationUs, const QString &url = "/m/a.mp4");
std::shared_ptr<IKsCompEffect> transition(int64_t startUs, int64_t durationUs, int type);

// A testsrc2 + sine MP4 of the length and size, made once per process by the ffmpeg program.
QString mediaFile(int seconds, const QString &size = "640x360");
std::shared_ptr<IKsMediafeed> openMedia(const QString &path);

// A payload kind no drop target knows; counts its own destruction.
class StrangePayload : public IKsDropData
{
public:
    explicit StrangePayload(int *deaths)
        : m_deaths(deaths)
    { }
    ~StrangePayload() override { ++*m_deaths; }
    int type() override { return 5; }
    QVariant data() override { return 1; }

private:
    int *m_deaths;
};

// Runs a drag of this process from source carrying the payload in the editor's mime data and,
// while it runs, delivers enter and drop at pos (target coordinates) to target. Needs a platform
// whose drags run (the test X server; offscreen drags end at once).
void dropOn(QWidget *target, const QPoint &pos, std::unique_ptr<IKsDropData> payload, QWidget *source);
// The same with plain mime data whose "DropData" text holds an address.
void dropForeign(QWidget *target, const QPoint &pos, QWidget *source);

} // namespace TrackFixtures
