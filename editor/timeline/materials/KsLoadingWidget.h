#pragma once

#include <QWidget>

class QLabel;
class QMovie;

// The overlay of a tile while its file is on the way: an animation while a local file is
// opened, a percentage over a growing pie while a cloud file downloads.
class KsLoadingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KsLoadingWidget(QWidget *parent = nullptr);
    ~KsLoadingWidget() override;

    void setProgress(bool local, int progress);
    void stopMovie();
    int progress() const { return m_progress; }
    bool isAnimated() const { return m_animated; }
    QMovie *movie() const { return m_movie; }
    QLabel *label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_progress = 0;
    bool m_animated = false;
    QMovie *m_movie = nullptr;
    QLabel *m_label = nullptr;
};
