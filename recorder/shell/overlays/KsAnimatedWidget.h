#pragma once

#include <QRect>
#include <QScopedPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class KsAnimatedWidgetPrivate;

// Plays the pictures of a folder one per interval above a line of text (the stop shortcut
// hint). Without loop it stops after the last picture and emits sigToExit.
class KsAnimatedWidget : public QWidget
{
    Q_OBJECT

public:
    KsAnimatedWidget(const QRect &geometry, const QString &folder, const QSize &frameSize, const int &interval,
        const int &loop, const double &scale, QWidget *parent = nullptr);
    ~KsAnimatedWidget() override;

    void startMovie();
    void resizeMovie(const QSize &area);

    QSize frameSize() const;
    int frameCount() const;
    bool isRunning() const;

signals:
    void sigToExit();

public slots:
    void onTimeOut();

private:
    void setHintText(int pixelSize);

    QScopedPointer<KsAnimatedWidgetPrivate> d_ptr;
    Q_DECLARE_PRIVATE(KsAnimatedWidget)
};
