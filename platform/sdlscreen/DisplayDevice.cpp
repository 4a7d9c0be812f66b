/*
 * Shows decoded frames either in a widget through a WidgetPresenter or, in headless mode, through
 * SdlScreenHeadless. create() maps the native window handle to a widget of this application. Each
 * show call then converts and scales the frame with swscale to the presenter's target size, and
 * hands the image to the presenter.
 */
#include "DisplayDevice.h"

#include "SdlScreenHeadless.h"
#include "WidgetPresenter.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <QApplication>
#include <QImage>
#include <QWidget>

DisplayDevice *DisplayDevice::create(void *window)
{
    if (!window)
        return nullptr;
    // Headless mode needs no widget, so any non-null window gets a device without a presenter.
    if (SdlScreenHeadless::enabled())
        return new DisplayDevice(nullptr);
    // QWidget::find requires a widget application, not just a core one.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    QWidget *widget = QWidget::find(WId(reinterpret_cast<uintptr_t>(window)));
    if (!widget)
        return nullptr;
    auto *presenter = new WidgetPresenter(widget);
    // The presenter lives on the widget's thread, and attach() is queued so that it runs there.
    presenter->moveToThread(widget->thread());
    QMetaObject::invokeMethod(
        presenter, [presenter] { presenter->attach(); }, Qt::QueuedConnection);
    return new DisplayDevice(presenter);
}

DisplayDevice::DisplayDevice(WidgetPresenter *presenter)
    : m_presenter(presenter)
{ }

DisplayDevice::~DisplayDevice()
{
    sws_freeContext(m_sws);
    // deleteLater lets the presenter be deleted on its own thread rather than the caller's.
    if (m_presenter)
        m_presenter->deleteLater();
}

void DisplayDevice::showI420(const uint8_t *const planes[3], const int lineSizes[3], int width, int height)
{
    if (!m_presenter) {
        SdlScreenHeadless::recordI420(planes, lineSizes, width, height);
        return;
    }
    scale(AV_PIX_FMT_YUV420P, planes, lineSizes, width, height);
}

void DisplayDevice::showRGB32(const uint8_t *data, int lineSize, int width, int height)
{
    if (!m_presenter) {
        SdlScreenHeadless::recordRGB32(data, lineSize, width, height);
        return;
    }
    const uint8_t *planes[1] = { data };
    const int lines[1] = { lineSize };
    scale(AV_PIX_FMT_BGRA, planes, lines, width, height);
}

void DisplayDevice::scale(int srcFormat, const uint8_t *const planes[], const int lineSizes[], int width, int height)
{
    const QSize target = m_presenter->targetSize();
    // An empty target, such as a zero-sized widget, or a frame with no size drops the frame.
    if (target.isEmpty() || width <= 0 || height <= 0)
        return;
    // The cached context is reused while sizes and formats stay the same; a resized widget or
    // frame rebuilds it.
    m_sws = sws_getCachedContext(m_sws, width, height, AVPixelFormat(srcFormat), target.width(), target.height(),
        AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_sws)
        return;
    QImage image(target, QImage::Format_RGB32);
    uint8_t *dst[4] = { image.bits(), nullptr, nullptr, nullptr };
    const int dstLines[4] = { int(image.bytesPerLine()), 0, 0, 0 };
    sws_scale(m_sws, planes, lineSizes, 0, height, dst, dstLines);
    m_presenter->present(std::move(image));
}
