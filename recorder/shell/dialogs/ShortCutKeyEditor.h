#pragma once

#include <QKeySequence>
#include <QScopedPointer>
#include <QWidget>

class ShortCutKeyEditorPrivate;

// One shortcut row of the settings page: caption, modifier list, function-key list and a
// conflict marker. A shortcut is at most one modifier plus one function key.
class ShortCutKeyEditor : public QWidget
{
    Q_OBJECT

public:
    ShortCutKeyEditor(const QString &caption, const double &scale, QWidget *parent = nullptr);
    ~ShortCutKeyEditor() override;

    // Shows a stored shortcut given as native text ("Ctrl+F8", "F8"); a part that no list
    // item shows leaves that list as it was. From then on each list change emits
    // sigShortCutChanged once.
    void setValue(const QString &text);
    QKeySequence keySequence() const;
    void setInvalid(bool invalid);

signals:
    void sigShortCutChanged();

private:
    QScopedPointer<ShortCutKeyEditorPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ShortCutKeyEditor)
};
