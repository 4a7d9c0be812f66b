#pragma once

#include <QLineEdit>

class QLabel;

// A text field that keeps its hint while empty and unfocused, shows a Caps Lock icon on request
// and reports the Caps Lock state with its hint, so the page can put its bubble under it.
class KsLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    KsLineEdit(double scale, const QString &hintText, QWidget *parent = nullptr);

    void setCapsLockIconVisible(bool visible);

signals:
    void sigCapsLockState(bool on);
    void sigSetToastPos(QString hintText);

public slots:
    void slotRestFocus();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reportCapsLock();

    QString m_hintText;
    double m_scale;
    QLabel *m_capsLockIcon;
};
