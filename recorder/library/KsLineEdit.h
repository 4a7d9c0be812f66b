#pragma once

#include <QLineEdit>

class QLabel;

// File-name editor: shows "name.suffix", lets the user edit only the name, limits the name's
// length in bytes of the local 8-bit encoding and has an explicit editing mode.
class KsLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit KsLineEdit(QWidget *parent = nullptr);

    void setFileName(const QString &name, const QString &suffix);
    void setEditing(bool editing);
    void setMaxNameLength(int bytes);

    QString name() const { return m_name; }
    QString suffix() const { return m_suffix; }
    int maxNameLength() const { return m_maxBytes; }
    bool isEditing() const { return m_editing; }

    // Bytes the text takes in the encoding the name limits were made for.
    static int localByteCount(const QString &text);

    // Tells the user, by the field, why a name was turned away.
    void showRefusal(const QString &text);
    // The last refusal told (for the owners' checks); empty before the first.
    QString lastRefusal() const { return m_lastRefusal; }
    // The "used/limit" counter shown at the field's right while editing.
    QLabel *counter() const { return m_counter; }
    // Room the counter takes at the right edge: 0 while not editing.
    int counterWidth() const;

    static constexpr int kRefusalShowMs = 4000;

signals:
    void sigDeactivate();
    void sigRefused(const QString &text);

public slots:
    void onTextChanged(const QString &text);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Text set by this editor itself: the name rule and the length check leave it alone.
    void setOwnText(const QString &text);
    void updateCounter();
    void showCounter(bool on);

    QString m_name;
    QString m_suffix;
    int m_maxBytes = 29;
    bool m_editing = false;
    // The limit is lowered by the suffix once per edit; this keeps it balanced.
    bool m_limitLowered = false;
    bool m_settingOwnText = false;
    bool m_leaving = false;
    QLabel *m_counter = nullptr;
    bool m_counterShown = false;
    QString m_lastRefusal;
};
