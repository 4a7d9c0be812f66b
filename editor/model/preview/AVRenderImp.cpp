#include "AVRenderImp.h"

#include "BlankFrames.h"
#include "IKsAudioFrame.h"
#include "IKsAudioRender.h"
#include "IKsVideoFrame.h"
#include "IKsVideoRender.h"
#include "KsFrameHelpers.h"

#include <QDebug>
#include <QThread>

AVRenderImp::AVRenderImp(std::shared_ptr<IKsAudioRender> audio, std::shared_ptr<IKsVideoRender> video, void *window)
{
    setWindow(window);
    setRenders(std::move(audio), std::move(video));
}

AVRenderImp::~AVRenderImp() = default;

void AVRenderImp::setWindow(void *window)
{
    m_window = window;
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

void AVRenderImp::slotRenderFrame(std::shared_ptr<IKsAudioFrame> pAudio, std::shared_ptr<IKsVideoFrame> pVideo)
{
    if (!m_ready) {
        qWarning() << "AVRenderImp::slotRenderFrame"
                   << "erorr:  not init when renderframe.";
        QThread::currentThread()->quit();
        return;
    }
    if (pAudio)
        m_audio->play(pAudio.get());
    if (pVideo) {
        m_video->render(pVideo.get());
        m_last = std::move(pVideo);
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
