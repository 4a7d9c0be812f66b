/*
 * Declares a title clip that draws onto pictures handed to drawTitle rather than producing frames;
 * one mutex serialises its settings, change flags, cached preview and drawing graph between the
 * threads that edit and render it.
 */
#pragma once

#include "IKsCompTitle.h"

#include <QImage>

#include <mutex>

class DrawTextEffecter;

class KsCompTitle : public IKsCompTitle
{
public:
    KsCompTitle();
    ~KsCompTitle() override;

    bool getJSONObj(QJsonObject &node) override;
    bool fromJSONObj(const QJsonObject &node) override;
    int getVideoFrame(int64_t time, std::shared_ptr<IKsVideoFrame> &out) override;
    int getAudioFrame(int64_t start, int64_t duration, std::shared_ptr<IKsAudioFrame> &out) override;
    int setVideoFormat(const VideoFormat *format) override;
    int setAudioFormat(const AudioFormat *format) override;

    int getValue() override { return m_value; }
    void setValue(int value) override { m_value = value; }
    int setTitleInfo(const TitleInfo *info) override;
    int getTitleInfo(TitleInfo *info) override;
    int drawTitle(int64_t time, std::shared_ptr<IKsVideoFrame> &frame) override;
    int getPreviewImage(QImage *out) override;

    // The graph in use, for inspection; none before the first planar picture.
    std::shared_ptr<DrawTextEffecter> effecter();

private:
    void paintRgb32(std::shared_ptr<IKsVideoFrame> &frame, int width, int height);
    void drawPlanar(std::shared_ptr<IKsVideoFrame> &frame, int chroma, int width, int height);

    std::mutex m_mutex;
    // Set by every settings or video format change; cleared when the planar graph is rebuilt.
    bool m_graphChanged = false;
    // Set together with m_graphChanged; cleared when the preview is redrawn.
    bool m_previewChanged = false;
    int m_value = 0;
    TitleInfo m_info;
    QImage m_preview;
    bool m_hasPreview = false;
    // Replaced by drawPlanar; effecter() hands out a shared copy of the pointer.
    std::shared_ptr<DrawTextEffecter> m_effecter;
};
