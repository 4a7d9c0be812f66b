#pragma once

#include <QPointer>

class KsLineEditToast;
class QObject;
class QWidget;

// The "Caps Lock is on" bubble of a password page. It is a window of its own beside the dialog,
// placed in screen coordinates from the dialog's position.
class KsCapsLockNotice
{
public:
    KsCapsLockNotice() = default;
    ~KsCapsLockNotice();
    KsCapsLockNotice(const KsCapsLockNotice &) = delete;
    KsCapsLockNotice &operator=(const KsCapsLockNotice &) = delete;

    // Made once, as a child of the dialog (of the page when there is no dialog).
    void create(double scale, QWidget *dialog, QWidget *page);

    // Shows or hides the bubble, and the reporting field's own icon when the sender is a field.
    void showState(bool on, QObject *sender);
    // Beside the dialog, level with the row at rowY in the page.
    void placeBeside(int rowY);
    void moveBy(int dx, int dy);
    void hide();

private:
    double m_scale = 1.0;
    QPointer<QWidget> m_dialog;
    QPointer<KsLineEditToast> m_toast;
};
