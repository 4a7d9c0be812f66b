#pragma once

#include <QRect>
#include <QRegion>
#include <QScopedPointer>
#include <QWidget>

class KsResizableWidgetPrivate;

// A frameless rectangle with a dashed red border and corner marks that the user resizes by
// eight handles or drags. Frame mode 0: the widget is the rectangle. Frame mode 1: the widget
// covers the virtual desktop and the rectangle lies inside it, the rest dimmed. Corner handles
// keep the aspect ratio; the rectangle stays inside the outer region and keeps either the
// inner region (limit mode 0) or the minimum size (limit mode 1). A drag without a handle only
// reports its offset through sigMove: the owner moves the rectangle.
class KsResizableWidget : public QWidget
{
    Q_OBJECT

public:
    // Handle ids, also the bits of setHandles().
    enum Handle {
        NoHandle = 0,
        Left = 1,
        Top = 2,
        Right = 4,
        Bottom = 8,
        TopLeft = 16,
        TopRight = 32,
        BottomRight = 64,
        BottomLeft = 128,
        AllHandles = 255
    };

    KsResizableWidget(const int &frameMode, const int &limitMode, const int &limitFlag, const double &scale,
        QWidget *parent = nullptr);
    ~KsResizableWidget() override;

    virtual void setResizable(const bool &on);

    QRect getArea() const;
    QRect outerRegion() const;
    QRect innerRegion() const;
    void setLimitMode(int mode);
    int limitMode() const;
    void setHandles(int flags);
    void setAspectRatio(int width, int height);
    void setBorderVisible(const bool &visible);
    void setPassThrough(bool on);

    bool isResizable() const;
    bool passThrough() const;
    // The part of the window that catches the pointer: whatever is painted with some opacity,
    // plus the handles while resizable. Elsewhere clicks reach the windows below.
    QRegion inputRegion() const;

signals:
    void sigGeoChanged(const QRect &ngeo);
    void sigPressed();
    void sigReleased();
    void sigMove(const QPoint &P);

public slots:
    virtual void setRect(const QRect &rect, const bool &needEnlarge = false);
    void setOuterRegion(const QRect &region);
    void setInnerRegion(const QRect &region);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int hitTest(const QPoint &pos);
    void resizeStep(const QPoint &globalPos);
    void applyInputRegion();

    bool m_passThrough = false;
    QScopedPointer<KsResizableWidgetPrivate> d_ptr;
    Q_DECLARE_PRIVATE(KsResizableWidget)
};
