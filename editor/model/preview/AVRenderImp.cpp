/*
 * The render object becomes ready only once a window and both renders are set. slotInitialize then
 * prepares the display window. Each slotRenderFrame takes one set from the shared FrameHandover,
 * plays its sound, shows its picture and keeps that picture. slotRepaint shows the kept picture
 * again; before any frame arrives, that is a black start picture.
 */
#include "AVRenderImp.h"

#include "BlankFrames.h"
#include "FrameHandover.h"
#include "IKsAudioFrame.h"
#include "IKsAudioRender.h"
#include "IKsVideoFrame.h"
#include "IKsVideoRender.h"
#include "KsFrameHelpers.h"

#include <QDebug>
#include <QThread>

AVRenderImp::AVRenderImp(std::shared_ptr<FrameHandover> frames, std::shared_ptr<IKsAudioRender> audio,
    std::shared_ptr<IKsVideoRender> video, void *window)
    : m_frames(std::move(frames))
{
    setWindow(window);
    setRenders(std::move(audio), std::move(video));
}

AVRenderImp::~AVRenderImp() = default;

void AVRenderImp::setWindow(void *window)
{
    m_window = window;
    // The black start picture is made only on the first call, so setting another window later does
    // not replace a picture already shown.
    if (!m_startPictureMade) {
        BlankFrames blank; // its black picture is 1280 x 720 I420
        blank.blankVideo(m_last);
        m_startPictureMade = true;
    }
    updateReady();
}

void AVRenderImp::setRenders(std::shared_ptr<IKsAudioRender> audio, std::shared_ptr<IKsVideoRender> video)
{
    m_audio = std::move(audio);
    m_video = std::move(video);
    updateReady();
}

void AVRenderImp::updateReady()
{
    m_ready = m_window && m_audio && m_video;
}

void AVRenderImp::slotInitialize()
{
    if (!m_ready) {
        qWarning() << "AVRenderImp::slotInitialize"
                   << "erorr:  not init with disp wnd.";
        return;
    }
    ensureH264Encoder();
    m_video->initDispWnd(m_window);
}

void AVRenderImp::slotRenderFrame()
{
    // Each call takes the set its signal announced, so none is left behind or shown out of turn.
    FrameHandover::Frames frames = m_frames->take();
    // The set has already been taken, so a call that fails here still removes its own set from the
    // queue. Quitting ends the render thread's event loop.
    if (!m_ready) {
        qWarning() << "AVRenderImp::slotRenderFrame"
                   << "erorr:  not init when renderframe.";
        QThread::currentThread()->quit();
        return;
    }
    if (frames.audio)
        m_audio->play(frames.audio.get());
    if (frames.video) {
        m_video->render(frames.video.get());
        // Kept for slotRepaint. A set with sound only leaves the previous picture in place.
        m_last = std::move(frames.video);
    }
}

void AVRenderImp::slotRepaint()
{
    if (!m_ready) {
        QThread::currentThread()->quit();
        return;
    }
    m_video->render(m_last.get());
}
