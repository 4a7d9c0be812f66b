#pragma once

#include <QLineEdit>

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

signals:
    void sigDeactivate();

public slots:
    void onTextChanged(const QString &text);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_name;
    QString m_suffix;
    int m_maxBytes = 29;
    bool m_editing = false;
    // The limit is lowered by the suffix once per edit; this keeps it balanced.
    bool m_limitLowered = false;
};
