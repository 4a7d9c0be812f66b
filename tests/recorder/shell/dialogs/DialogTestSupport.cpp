/*
 * Walks the visible widgets under a root and reads the text each one shows: labels and buttons
 * give their text, line and text edits their content or else their placeholder, combo boxes their
 * current item. emptyTexts reports blank ones by object name or class name, except picture widgets
 * and those the caller allows; keyTexts collects texts still showing a translation key.
 */
#include "DialogTestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>

namespace {

// Widgets of other types are skipped; QAbstractButton covers push buttons, check boxes and the
// like, and placeholders stand in for empty fields.
template <typename Visit> void forEachShownText(QWidget *root, Visit visit)
{
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        // isVisibleTo(root) asks whether the widget would show if root did, so hidden children are
        // skipped even before root is on screen.
        if (!widget->isVisibleTo(root))
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget))
            visit(widget, label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            visit(widget, button->text());
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            visit(widget, edit->text().isEmpty() ? edit->placeholderText() : edit->text());
        else if (auto *text = qobject_cast<QTextEdit *>(widget))
            visit(widget, text->toPlainText().isEmpty() ? text->placeholderText() : text->toPlainText());
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            visit(widget, combo->currentText());
    }
}

QString nameOf(QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString(widget->metaObject()->className()) : widget->objectName();
}

} // namespace

QStringList emptyTexts(QWidget *root, const QSet<QWidget *> &blankAllowed)
{
    QStringList empty;
    forEachShownText(root, [&](QWidget *widget, const QString &text) {
        // A widget whose own style sheet mentions "image", such as a label with "border-image:
        // url(...)", draws a picture and may have no text.
        if (text.isEmpty() && !widget->styleSheet().contains("image") && !blankAllowed.contains(widget))
            empty << nameOf(widget);
    });
    return empty;
}

QStringList keyTexts(QWidget *root)
{
    QStringList keys;
    forEachShownText(root, [&keys](QWidget *, const QString &text) {
        // Any text containing "ID_" anywhere counts, e.g. "ID_ABOUT" or "Save ID_X".
        if (text.contains("ID_"))
            keys << text;
    });
    return keys;
}
