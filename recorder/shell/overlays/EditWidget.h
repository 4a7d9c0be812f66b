#pragma once

#include <QRect>
#include <QScopedPointer>
#include <QWidget>

class EditWidgetPrivate;

// The drawing surface of the area selection: a crosshair with a dashed circle follows the
// cursor, a left-button drag draws the selection, and each release of a drag reports one
// normalised rectangle of at least the minimum size.
class EditWidget : public QWidget
{
    Q_OBJECT

public:
    EditWidget(const double &scale, QWidget *parent = nullptr);
    ~EditWidget() override;

    // The rectangle being dragged; null when no drag is under way.
    QRect selection() const;
    bool isDragging() const;

signals:
    void sigAreaSelected(QRect rect);
    void sigMouseMove();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect m_screenGeometry;
    QScopedPointer<EditWidgetPrivate> d_ptr;
    Q_DECLARE_PRIVATE(EditWidget)
};
