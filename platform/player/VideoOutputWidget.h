#pragma once

#include <QImage>
#include <QWidget>

// The video area: shows the newest frame scaled to fit with its aspect ratio kept, centred
// on black. Painted with QPainter, so it works on any platform plug-in.
class VideoOutputWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VideoOutputWidget(QWidget *parent = nullptr);

    void setFrame(const QImage &frame);
    void clear();
    QImage frame() const { return m_frame; }
    // Where the frame is drawn in the widget's coordinates (empty without a frame).
    QRect targetRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_frame;
};
