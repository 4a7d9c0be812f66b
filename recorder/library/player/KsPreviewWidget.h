#pragma once

#include <QImage>
#include <QWidget>

// The player's still picture of the file: drawn scaled to fit with its aspect ratio kept,
// centred on black; an empty picture leaves the area black.
class KsPreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit KsPreviewWidget(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    // Where the picture is drawn in widget coordinates (empty without a picture).
    QRect targetRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};
