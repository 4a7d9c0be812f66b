#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <mutex>

// Lives on the GUI thread and paints the latest picture of a display device into its widget,
// in place of the widget's own painting. The render thread hands pictures over already scaled
// to the size the widget had last.
class WidgetPresenter : public QObject
{
    Q_OBJECT
public:
    explicit WidgetPresenter(QWidget *widget);

    // GUI thread: takes over the widget's painting.
    void attach();
    // Any thread.
    void present(QImage image);
    QSize targetSize() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    QPointer<QWidget> m_widget;
    std::mutex m_mutex;
    QImage m_image;
    std::atomic<int> m_width { 0 };
    std::atomic<int> m_height { 0 };
    std::atomic<bool> m_updatePending { false };
};
