/*
 * Builds one shortcut row: a right-aligned caption, a modifier list, a plus sign, a function-key
 * list and a red marker label in a single horizontal layout scaled by the given factor. setValue
 * picks list items by matching the text on either side of '+', and from then on forwards each
 * list's index change as sigShortCutChanged. keySequence reads the chosen items' data back as a Qt
 * key plus modifier, and setInvalid fills or clears the marker. setupUi runs from the constructor,
 * so both lists exist before setValue or keySequence is called.
 */
#include "ShortCutKeyEditor.h"

#include "KsCustomComboBox.h"
#include "KsWidgetHelpers.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// The dark look of both lists; %1 is the popup's minimum height.
QString listStyle(double s, int popupMinHeight)
{
    // Resource folder prefix, substituted as %6 into every arrow image url.
    const QString other = ":/img/images/other/";
    // Each arg() fills the lowest-numbered marker left, at every place it occurs. So %1 serves
    // both border radii and %4/%5 the arrow box. At s = 1.5 the radius is 6, the font 18px and the
    // arrow and item height 36px.
    return QString("QComboBox{border:0px;border-radius:%1px;background-color:#333333;font-size:%2px;"
                   "font-family:Microsoft YaHei;color:#bfbfbf;padding-left:%3px;}"
                   "QComboBox::drop-down{subcontrol-origin:content;subcontrol-position:top right;width:%4px;"
                   "height:%5px;border:none;}"
                   "QComboBox::down-arrow{width:%4px;height:%5px;border-image:url(%6combobox_arrow_down_link.png);}"
                   "QComboBox::down-arrow:hover{border-image:url(%6combobox_arrow_down_hover.png);}"
                   "QComboBox::down-arrow:on{border-image:url(%6combobox_arrow_up_link.png);}"
                   "QComboBox::down-arrow:on:hover{border-image:url(%6combobox_arrow_up_hover.png);}"
                   "QComboBox QAbstractItemView{outline:0px;background-color:#414141;min-height:%7px;"
                   "border-radius:%1px;font-size:%2px;font-family:Microsoft YaHei;}"
                   "QComboBox QAbstractItemView::item{height:%8px;background-color:#414141;color:#d9d9d9;}"
                   "QComboBox QAbstractItemView::item:focus{background-color:#585858;color:#d9d9d9;}")
        .arg(int(4 * s))
        .arg(int(12 * s))
        .arg(int(8 * s))
        .arg(int(24 * s))
        .arg(int(24 * s))
        .arg(other)
        .arg(int(popupMinHeight * s))
        .arg(int(24 * s));
}

} // namespace

// All widgets are created with q_ptr as their Qt parent, so they are deleted with the editor and
// never by this object.
class ShortCutKeyEditorPrivate
{
public:
    ShortCutKeyEditorPrivate(ShortCutKeyEditor *q, double scale)
        : q_ptr(q)
        , scale(scale)
    { }

    void setupUi(const QString &caption);
    KsCustomComboBox *makeList(int popupHeight, int popupMinHeight);
    void selectText(KsCustomComboBox *list, const QString &text);

    ShortCutKeyEditor *q_ptr;
    double scale;
    QLabel *caption = nullptr;
    QLabel *plusSign = nullptr;
    QLabel *marker = nullptr;
    KsCustomComboBox *modifierList = nullptr;
    KsCustomComboBox *keyList = nullptr;
};

// popupHeight and popupMinHeight are unscaled design pixels; both are multiplied by scale, here
// and in listStyle. For example, the modifier list's 144 becomes 180 at scale 1.25, while the
// closed list is always 80 by 24 scaled pixels.
KsCustomComboBox *ShortCutKeyEditorPrivate::makeList(int popupHeight, int popupMinHeight)
{
    const double s = scale;
    auto *list = new KsCustomComboBox(QSize(int(80 * s), int(popupHeight * s)), s, q_ptr);
    list->setFixedSize(int(80 * s), int(24 * s));
    list->setStyleSheet(listStyle(s, popupMinHeight));
    return list;
}

void ShortCutKeyEditorPrivate::setupUi(const QString &captionText)
{
    const double s = scale;
    // %1 is the font size and %2 the text colour, filled differently for the caption and the
    // marker.
    const QString labelStyle = QString("QLabel{font-size:%1px;font-family:Microsoft YaHei;color:%2;"
                                       "background-color:transparent;}");

    caption = new QLabel(captionText, q_ptr);
    caption->setFixedSize(int(84 * s), int(24 * s));
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setStyleSheet(labelStyle.arg(int(12 * s)).arg("#d9d9d9"));
    caption->setFocusPolicy(Qt::NoFocus);

    modifierList = makeList(144, 96);
    // The empty item carries -1, which keySequence reads as "no modifier". The other items carry
    // Qt modifier flags, so they can be added straight to a key code.
    modifierList->addItem(KsWidgetHelpers::trObject("ID_EMPTY"), -1);
    modifierList->addItem("Ctrl", int(Qt::ControlModifier));
    modifierList->addItem("Shift", int(Qt::ShiftModifier));
    modifierList->addItem("Alt", int(Qt::AltModifier));

    plusSign = new QLabel(q_ptr);
    plusSign->setFixedSize(int(10 * s), int(10 * s));
    plusSign->setStyleSheet("border-image: url(:img/images/other/sign_add.png);");
    plusSign->setFocusPolicy(Qt::NoFocus);

    // F1, F4 and F10 are left out: help, window close and menu keys of most desktops.
    keyList = makeList(318, 216);
    // Each item's data is the Qt key code that keySequence combines with the modifier.
    const QList<QPair<QString, int>> keys = { { "F2", Qt::Key_F2 }, { "F3", Qt::Key_F3 }, { "F5", Qt::Key_F5 },
        { "F6", Qt::Key_F6 }, { "F7", Qt::Key_F7 }, { "F8", Qt::Key_F8 }, { "F9", Qt::Key_F9 }, { "F11", Qt::Key_F11 },
        { "F12", Qt::Key_F12 } };
    for (const auto &key : keys)
        keyList->addItem(key.first, key.second);

    // Empty until setInvalid(true) puts the red conflict text in it.
    marker = new QLabel(q_ptr);
    marker->setFixedSize(int(80 * s), int(24 * s));
    marker->setStyleSheet(labelStyle.arg(int(12 * s)).arg("#EB5656"));
    marker->setFocusPolicy(Qt::NoFocus);

    // addStretch takes stretch factors, so the free width is shared between the four gaps in the
    // ratio 14:14:11:27 rather than set in pixels.
    auto *row = new QHBoxLayout(q_ptr);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(caption);
    row->addWidget(modifierList);
    row->addStretch(int(14 * s));
    row->addWidget(plusSign);
    row->addStretch(int(14 * s));
    row->addWidget(keyList);
    row->addStretch(int(11 * s));
    row->addWidget(marker);
    row->addStretch(int(27 * s));
}

// Only an exact text match moves the selection. Otherwise the list keeps its current item, which
// is the first one added (the empty modifier or F2) if nothing was selected before.
void ShortCutKeyEditorPrivate::selectText(KsCustomComboBox *list, const QString &text)
{
    const int index = list->findText(text, Qt::MatchExactly);
    if (index >= 0)
        list->setCurrentIndex(index);
}

ShortCutKeyEditor::ShortCutKeyEditor(const QString &caption, const double &scale, QWidget *parent)
    : QWidget(parent)
    , d_ptr(new ShortCutKeyEditorPrivate(this, scale))
{
    d_ptr->setupUi(caption);
}

ShortCutKeyEditor::~ShortCutKeyEditor() = default;

void ShortCutKeyEditor::setValue(const QString &text)
{
    Q_D(ShortCutKeyEditor);
    const QStringList parts = text.split('+', Qt::KeepEmptyParts);
    // "Ctrl+F8" gives two parts: "Ctrl" is looked up in the modifier list and "F8" in the key
    // list.
    if (parts.size() == 2) {
        d->selectText(d->modifierList, parts.at(0));
        d->selectText(d->keyList, parts.at(1));
    } else {
        // More than one modifier: only the key is tried; the modifier list stays as it was.
        d->selectText(d->keyList, parts.value(0));
    }
    // Reconnected each time, so a second setValue never doubles the signal.
    for (KsCustomComboBox *list : { d->modifierList, d->keyList }) {
        // The connection is made only after the selections above, so setValue itself never emits
        // sigShortCutChanged.
        disconnect(
            list, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ShortCutKeyEditor::sigShortCutChanged);
        connect(
            list, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ShortCutKeyEditor::sigShortCutChanged);
    }
}

QKeySequence ShortCutKeyEditor::keySequence() const
{
    Q_D(const ShortCutKeyEditor);
    // Modifier flags and key codes use separate bits, so the sum equals their OR. For example,
    // Ctrl with F8 gives Qt::ControlModifier plus Qt::Key_F8 as one sequence, and the empty item's
    // -1 gives the bare key.
    const int key = d->keyList->currentData().toInt();
    const int modifier = d->modifierList->currentData().toInt();
    return modifier < 0 ? QKeySequence(key) : QKeySequence(key + modifier);
}

void ShortCutKeyEditor::setInvalid(bool invalid)
{
    Q_D(ShortCutKeyEditor);
    // Passing false clears the text, so the marker shows nothing.
    d->marker->setText(invalid ? QCoreApplication::translate("QObject", "ID_INVALID_SHORTCUT") : QString());
}
