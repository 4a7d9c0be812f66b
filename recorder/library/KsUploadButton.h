#pragma once

#include <QPushButton>
#include <QRect>

// The operation bar's upload button: an idle look, and an uploading look that draws the
// progress as a circular arc.
class KsUploadButton : public QPushButton
{
    Q_OBJECT

public:
    explicit KsUploadButton(QWidget *parent = nullptr);

    void setIdle(bool idle);
    void setProgress(int percent);
    bool isIdle() const { return m_idle; }
    int progress() const { return m_progress; }
    QRect arcRect() const { return m_arcRect; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_progress = 0;
    bool m_idle = true;
    QRect m_arcRect;
};
