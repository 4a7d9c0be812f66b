#pragma once

#include <QRect>
#include <QScopedPointer>
#include <QWidget>

class KsAnimatedWidget;
class KsZebCountDownWidgetPrivate;

// Dims the rectangle about to be recorded and plays the count-down movie over it; reports
// sigToComplete once when the movie's last picture has been shown.
class KsZebCountDownWidget : public QWidget
{
    Q_OBJECT

public:
    KsZebCountDownWidget(const double &scale, QWidget *parent = nullptr);
    ~KsZebCountDownWidget() override;

    void setMovieRect(const QRect &rect);
    void startMovie();

    KsAnimatedWidget *animatedWidget() const;

signals:
    void sigToComplete();

private:
    QScopedPointer<KsZebCountDownWidgetPrivate> d_ptr;
    Q_DECLARE_PRIVATE(KsZebCountDownWidget)
};
