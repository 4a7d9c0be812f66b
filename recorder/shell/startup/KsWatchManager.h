#pragma once

#include <QObject>

class QEvent;
class QTimer;

// Starts the on-screen keyboard when a text input the system's own keyboard does not cover is
// tapped: a line edit inside a combo box or a double spin box. The start follows 200 ms after
// the tap; a further tap in that time restarts the wait.
class KsWatchManager : public QObject
{
    Q_OBJECT
public:
    explicit KsWatchManager(QObject *parent);

    // Looks at every event before it is dispatched; acts on touch-made button releases only.
    void checkTouchInput(QObject *receiver, QEvent *event);

    // The class-name rules: whether the receiver is a text input at all, and whether tapping
    // it starts the keyboard.
    static bool isTextInput(const QString &className, const QString &baseClassName, const QString &parentClassName);
    static bool startsKeyboard(const QString &className, const QString &baseClassName, const QString &parentClassName);

    bool isArmed() const;

private slots:
    void handleTimeOut();

private:
    QTimer *m_timer;
};
