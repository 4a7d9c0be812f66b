#pragma once

#include <QImage>
#include <QString>

// Writes the materials panel's transition preview movies: two sample pictures joined by the
// editor's own transition code (KsCompEffect), encoded by the ffmpeg program.
class TransitionPreviewWriter
{
public:
    TransitionPreviewWriter(QString ffmpeg, QString outDir);

    // Every movie of the preview table; false with error() set on the first failure.
    bool writeAll();
    QString error() const { return m_error; }

    // The two sample pictures, kWidth x kHeight (ffmpeg scales the movie to the project's
    // 1280 x 720): a lesson's title slide and a drawing slide.
    static QImage samplePicture(int which);
    // The picture of frame n of a movie of type: the first picture held, the transition, the
    // second picture held.
    static QImage frameAt(int type, int n, const QImage &first, const QImage &second);

    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;
    static constexpr int kFrameRate = 25;
    static constexpr int kHoldFrames = 12;
    static constexpr int kTransitionFrames = 25;
    static constexpr int kFrames = 2 * kFrameRate; // 2 s: the rest holds the second picture

private:
    bool writeMovie(int type, const QString &path, const QImage &first, const QImage &second);

    QString m_ffmpeg;
    QString m_outDir;
    QString m_error;
};
