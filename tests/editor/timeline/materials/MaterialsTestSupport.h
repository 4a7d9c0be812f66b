#pragma once

#include "IKsMediafeed.h"
#include "KsMaterialData.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

class QObject;
class QWidget;

namespace MaterialsTest {

// Runs ffmpeg with the arguments; true when it wrote its output.
bool ffmpeg(const QStringList &args);
// A clip of testsrc2 with a sine of that many seconds at path.
bool makeClip(const QString &path, int seconds);
// Fires the named single-shot timer of owner now, as if its time had come.
void fireTimer(QObject *owner, const char *timerName);
// Moves the import action's guard clock past its limit, so the next trigger is accepted.
void advanceGuardClock();
// Installs the editor's translations once per process.
void installTranslations();
// Saves a picture of the widget beside the test; returns the number of colours it shows.
int saveShot(QWidget &widget, const QString &name);
QColor pixelAt(QWidget &widget, const QPoint &point);
// A pointer move with the left button held, as during a drag gesture.
void moveWithButton(QWidget *widget, const QPoint &pos);

// A media source of fixed length with a plain thumbnail: what a tile asks of one.
class FakeSource : public IKsMediafeed
{
public:
    FakeSource(int64_t durationUs, QColor colour)
        : m_duration(durationUs)
        , m_colour(colour)
    { }
    int getVideoFrame(int64_t, std::shared_ptr<IKsVideoFrame> &) override { return -1; }
    int getAudioFrame(int64_t, int64_t, std::shared_ptr<IKsAudioFrame> &) override { return -1; }
    int setVideoFormat(const VideoFormat *) override { return 0; }
    int setAudioFormat(const AudioFormat *) override { return 0; }
    int64_t getDuration() override { return m_duration; }
    int getDefaultThumbnail(int64_t time, QImage *out) override
    {
        thumbnailTimes.push_back(time);
        *out = QImage(160, 120, QImage::Format_RGB32);
        out->fill(m_colour);
        return 0;
    }
    int open(const char *, ICallBack *) override { return -1; }
    void stop() override { }
    bool hasVideo() override { return true; }
    bool hasAudio() override { return false; }
    bool getMediaInfo(MediaFileInfo *info) override
    {
        info->duration = uint64_t(m_duration);
        return true;
    }
    void close() override { }

    std::vector<int64_t> thumbnailTimes;

private:
    int64_t m_duration;
    QColor m_colour;
};

} // namespace MaterialsTest
