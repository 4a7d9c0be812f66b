#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// A floating notice that fades out by itself. One per process.
class KsToolTipHelp : public QWidget
{
    Q_OBJECT
public:
    static KsToolTipHelp *instance();
    void hideTip();
    // Shows the text and starts the fade from the full level.
    void showTip(const QString &text);

private:
    KsToolTipHelp();
    void onDisplayTick();
    void onFadeTick();
    void setLabelAlpha(const QString &alpha);

    double m_scale;
    QLabel *m_label = nullptr;
    QTimer *m_displayTimer = nullptr;
    QTimer *m_fadeTimer = nullptr;
    int m_level = 200;
};
