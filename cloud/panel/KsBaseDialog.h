#pragma once

#include <QDialog>
#include <QPoint>

class QFrame;
class QGraphicsDropShadowEffect;
class QHBoxLayout;

// One source, three builds: the cloud panel's frame (default), the login plug-in's copy
// (KS_BASEDIALOG_FORM_LOGIN, class KsLoginBaseDialog) and the recorder's heavier frame
// (KS_BASEDIALOG_FORM_RECORDER).
#if defined(KS_BASEDIALOG_FORM_LOGIN)
#define KS_BASEDIALOG_CLASS KsLoginBaseDialog
#else
#define KS_BASEDIALOG_CLASS KsBaseDialog
#endif

// Frameless dialog drawn on a bordered, rounded background frame with a soft shadow. The
// user drags it by any free area; an activation change nudges it sideways.
#if defined(KS_BASEDIALOG_FORM_LOGIN)
class KsLoginBaseDialog : public QDialog
#else
class KsBaseDialog : public QDialog
#endif
{
    Q_OBJECT

public:
    KS_BASEDIALOG_CLASS(QWidget *parent, bool withShadow);

    void addContentWidget(QWidget *widget);
#if !defined(KS_BASEDIALOG_FORM_RECORDER)
    void setMovable(bool movable);
#endif
    void setNcActivateHandling(bool enabled);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Moves the window when the activation state differs from the last one seen.
    void handleActivationChange(bool active);

    double m_scaleFactor = 1.0;
    QGraphicsDropShadowEffect *m_shadow = nullptr;
    QHBoxLayout *m_contentLayout = nullptr;
    QFrame *m_background = nullptr;
    bool m_dragging = false;
    QPoint m_pressPos;
    bool m_lastActive = false;
    bool m_movable = true;
    bool m_ncActivate = true;

private:
    void buildShadowFrame();
    void buildPlainFrame();
};
