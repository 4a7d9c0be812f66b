#pragma once

#include <QObject>

#include <memory>

class FrameHandover;
class IKsAudioRender;
class IKsVideoFrame;
class IKsVideoRender;

// The render thread's half of the preview: plays the sound and shows the pictures the pump
// hands over (one set per slotRenderFrame call, in order), and shows the last picture again on
// request.
class AVRenderImp : public QObject
{
    Q_OBJECT
public:
    AVRenderImp(std::shared_ptr<FrameHandover> frames, std::shared_ptr<IKsAudioRender> audio,
        std::shared_ptr<IKsVideoRender> video, void *window);
    ~AVRenderImp() override;

    void setWindow(void *window);
    void setRenders(std::shared_ptr<IKsAudioRender> audio, std::shared_ptr<IKsVideoRender> video);
    bool isReady() const { return m_ready; }

public slots:
    void slotInitialize();
    void slotRenderFrame();
    void slotRepaint();

private:
    void updateReady();

    std::shared_ptr<FrameHandover> m_frames;
    std::shared_ptr<IKsAudioRender> m_audio;
    std::shared_ptr<IKsVideoRender> m_video;
    void *m_window = nullptr;
    std::shared_ptr<IKsVideoFrame> m_last;
    bool m_startPictureMade = false;
    bool m_ready = false;
};
