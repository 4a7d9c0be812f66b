#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

class KsBackWidget;
class KsCameraRenderWidget;

// The small frameless window that shows the camera picture inside the recorded region. The
// user drags it inside its bounding rectangle, resizes it from its corners keeping the
// camera's aspect ratio, and switches it to full screen and back with the decoration's button.
class KsCameraWidget : public QWidget
{
    Q_OBJECT

public:
    // Corner being resized: 4 top-left, 5 bottom-left, 6 bottom-right, 7 top-right, 8 none.
    enum Corner { TopLeft = 4, BottomLeft = 5, BottomRight = 6, TopRight = 7, NoCorner = 8 };

    explicit KsCameraWidget(double scale, QWidget *parent = nullptr);
    ~KsCameraWidget() override;

    void setCameraSize(const QSize &size);
    QSize defaultSize() const;
    void moveToDefaultPos();
    void resetSize();
    void setBoundRect(const QRect &rect);
    void setResizable(bool on);
    void setMovable(bool on);
    void setMainWindow(QWidget *window);
    void setFullBtnVisible(bool visible);
    void setDecorationVisible(bool visible);

    int corner() const { return m_corner; }
    bool isFullScreenShown() const;
    KsCameraRenderWidget *renderer() const { return m_renderer; }
    KsBackWidget *decoration() const { return m_decoration; }

signals:
    void sigPressed();
    void sigReleased();
    void sigGeoChanged(const QRect &ngeo);

public slots:
    void slotReceiveVideoFrame(void *ptr, int width, int height);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateHoverCorner(const QPoint &globalPos);
    QRect cornerResize(const QPoint &cursor);
    QRect effectiveBound() const;
    void toggleFullScreen();

    bool m_pressed = false;
    int m_corner = NoCorner;
    int m_ratioWidth = 1;
    int m_ratioHeight = 1;
    QPoint m_pressPos;
    double m_scale;
    QRect m_lastGeometry;
    bool m_resizable = true;
    bool m_movable = true;
    int m_defaultWidth = 0;
    int m_defaultHeight = 0;
    QRect m_bound;
    QRect m_fullScreenGeometry;
    QRect m_normalGeometry;
    QWidget *m_mainWindow = nullptr;
    KsCameraRenderWidget *m_renderer = nullptr;
    KsBackWidget *m_decoration = nullptr;
};
