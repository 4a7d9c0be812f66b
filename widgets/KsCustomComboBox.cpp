/*
 * Builds the dark combo box. The constructor pairs the box with a KsCustomComboBoxView pop-up
 * whose model it adopts. createCustomComboBox reads a property map keyed by numbers, then sizes
 * the box, fills the style template's numbered placeholders in list order, and adds the items.
 */
#include "KsCustomComboBox.h"

#include "KsCustomComboBoxView.h"
#include "KsWidgetHelpers.h"

#include <QIcon>

// Placeholders %1 to %11 are filled by position in createCustomComboBox. %10 is the background
// colour given as a string; the others are pixel numbers.
static const char *kComboBoxStyle
    = "QComboBox{ border: 0px solid #dddfe5; border-radius: %1px; background-color: %10;font-size:%2px; "
      "font-family:Microsoft YaHei; color:#bfbfbf; padding-left: %3px; }QComboBox::drop-down { subcontrol-origin: "
      "content; subcontrol-position: top right; width: %4px; height: %5px; border-left: %7px solid #4d4d4d; "
      "border-top-right-radius: %6px;  border-bottom-right-radius: 0px; }QComboBox::down-arrow:hover { width: %4px; "
      "height: %5px; top: 0px; left: 0px; border-image: url(:/img/images/other/combobox_arrow_down_hover.png); }"
      "QComboBox::down-arrow { width: %4px; height: %5px; top: 0px; left: 0px; border-image: url(:/img/images/"
      "other/combobox_arrow_down_link.png); }QComboBox::down-arrow:on { width: %4px; height: %5px; top: 0px; left: "
      "0px; border-image: url(:/img/images/other/combobox_arrow_up_link.png); }QComboBox::down-arrow:on:hover { "
      "width: %4px; height: %5px; top: 0px; left: 0px; border-image: url(:/img/images/other/"
      "combobox_arrow_up_hover.png); }QComboBox QAbstractItemView { outline: 0px solid red; background-color: "
      "#414141;min-height: %9px; border-radius: %1px; font-size:%2px; font-family:Microsoft YaHei;}QComboBox "
      "QAbstractItemView::item { border-radius: %1px; height: %8px; background-color: #414141;color: "
      "#d9d9d9;padding-left:%11px; } QComboBox QAbstractItemView::item:focus { border-radius: 0px; "
      "background-color: #585858; color: #d9d9d9;}";

class KsCustomComboBoxPrivate
{
public:
    explicit KsCustomComboBoxPrivate(KsCustomComboBox *box)
        : q_ptr(box)
    { }

    KsCustomComboBox *q_ptr;
};

KsCustomComboBox::KsCustomComboBox(const QSize &popupSize, const double &scale, QWidget *parent)
    : QComboBox(parent)
    , d_ptr(new KsCustomComboBoxPrivate(this))
{
    KsWidgetHelpers::initResources();
    setFocusPolicy(Qt::NoFocus);
    // The view gets the same pop-up size and scale; as a child of the box it is deleted with it.
    auto *view = new KsCustomComboBoxView(popupSize, scale, this);
    setEditable(false);
    // The box adopts the view's own model, so items added through addItem appear as rows of the
    // list widget.
    setModel(view->model());
    setView(view);
}

KsCustomComboBox::~KsCustomComboBox() = default;

KsCustomComboBoxView *KsCustomComboBox::popupView() const
{
    return qobject_cast<KsCustomComboBoxView *>(view());
}

void KsCustomComboBox::wheelEvent(QWheelEvent *)
{
    // A wheel turned while scrolling a settings page must not change the choice.
}

// Keys read: 0 font size, 1 box size, 2 background colour, 3/4/6/7 rectangles whose left or top
// give radius, text padding, corner radius and drop-down border width, 8 drop-down size, 11 pop-up
// size, 13 item height, 14 scale, 15 parent, 16 items. A missing key gives a default QVariant,
// hence zeros.
QWidget *createCustomComboBox(const QMap<int, QVariant> &properties)
{
    const double scale = properties.value(14).toDouble();
    // The parent is stored in the map as an integer and cast back to a pointer; 0 gives a box with
    // no parent.
    auto *parent = reinterpret_cast<QWidget *>(quintptr(properties.value(15).toLongLong()));
    const QSize popupSize = properties.value(11).toSize();
    auto *box = new KsCustomComboBox(popupSize, scale, parent);
    box->setFixedSize(properties.value(1).toSize());

    // Item padding is five scaled pixels, at least 1. A factor of 0.3 gives int(1.5) = 1; 1.5
    // gives int(7.5) = 7.
    const int n = int(KsWidgetHelpers::appScaleFactor() * 5);
    const int itemPadding = n < 2 ? 1 : n;
    const QSize dropDown = properties.value(8).toSize();
    auto number = [](int value) { return QString::number(value); };
    // List position is placeholder number: the first string fills %1, the eleventh %11.
    box->setStyleSheet(KsWidgetHelpers::fillTemplate(kComboBoxStyle,
        { number(properties.value(3).toRect().left()), number(properties.value(0).toInt()),
            number(properties.value(4).toRect().left()), number(dropDown.width()), number(dropDown.height()),
            number(properties.value(6).toRect().top()), number(properties.value(7).toRect().left()),
            number(properties.value(13).toSize().height()), number(popupSize.height()), properties.value(2).toString(),
            number(itemPadding) }));

    const auto items = properties.value(16).value<KsComboItemList>();
    // Each pair's first member becomes the text and its second the item's user data; no icon is
    // shown.
    for (const auto &item : items)
        box->addItem(QIcon(), item.first, item.second);
    return box;
}
