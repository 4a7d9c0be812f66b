/*
 * Hands pictures from any thread to a widget painted on the GUI thread. present stores the newest
 * image under a mutex and queues at most one refresh. The event filter then paints that image
 * scaled over the whole widget, in place of the widget's own painting. Resize events update an
 * atomic size that targetSize reports to other threads.
 */
#include "WidgetPresenter.h"

#include <QEvent>
#include <QPainter>
#include <QResizeEvent>

WidgetPresenter::WidgetPresenter(QWidget *widget)
    : m_widget(widget)
{
    m_width = widget->width();
    m_height = widget->height();
}

void WidgetPresenter::attach()
{
    if (!m_widget)
        return;
    // The pictures cover the whole widget: Qt must not clear it before they are painted.
    m_widget->setAttribute(Qt::WA_OpaquePaintEvent);
    m_widget->setAttribute(Qt::WA_NoSystemBackground);
    m_widget->setAutoFillBackground(false);
    m_width = m_widget->width();
    m_height = m_widget->height();
    m_widget->installEventFilter(this);
}

void WidgetPresenter::present(QImage image)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_image = std::move(image);
    }
    // One repaint request in flight is enough: it paints whatever picture is newest.
    if (!m_updatePending.exchange(true))
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
}

QSize WidgetPresenter::targetSize() const
{
    return QSize(m_width, m_height);
}

void WidgetPresenter::refresh()
{
    // Cleared before update() so that a picture presented from now on queues a new refresh instead
    // of being dropped.
    m_updatePending = false;
    if (m_widget)
        m_widget->update();
}

bool WidgetPresenter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_widget)
        return false;
    if (event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent *>(event)->size();
        m_width = size.width();
        m_height = size.height();
        return false;
    }
    if (event->type() != QEvent::Paint)
        return false;
    QImage image;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        image = m_image;
    }
    QPainter painter(m_widget);
    if (image.isNull())
        painter.fillRect(m_widget->rect(), Qt::black);
    else
        painter.drawImage(m_widget->rect(), image);
    // Returning true keeps the widget's own paint handler from drawing over the picture.
    return true;
}
