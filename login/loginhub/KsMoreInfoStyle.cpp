/*
 * Builds the style-sheet strings that the profile forms apply. Each sheet scales its pixel sizes
 * through decimal or px and puts colours and picture paths into numbered placeholders. fill does
 * plain text substitution, so one value can appear in several places in a pattern. preparePopup
 * styles a combo box's drop-down. imagePath registers the built-in pictures the first time any
 * path is asked for.
 */
#include "KsMoreInfoStyle.h"

#include "KsLoginWidgetStyle.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>

using KsLoginWidgetStyle::decimal;
using KsLoginWidgetStyle::px;

namespace KsMoreInfoStyle {

namespace {

// Replaces every occurrence of %i with values[i-1]; a placeholder whose number is beyond the
// list's size stays as written.
QString fill(QString sheet, const QStringList &values)
{
    // Highest numbers first, so "%1" never eats the start of "%10".
    for (int i = values.size(); i >= 1; --i)
        sheet.replace(QStringLiteral("%") + QString::number(i), values.at(i - 1));
    return sheet;
}

} // namespace

QString comboSheet(double scale, const QString &hoverColor, const ComboLook &look, bool hovered)
{
    // The pattern is built once; %3 and %4 each appear twice and are filled in both places.
    static const QString pattern = QStringLiteral(
        "QComboBox{background-color:#ffffff;border:1px solid #cfcfcf 12%;font-family:Microsoft YaHei;font-size: "
        "%1px;color:#666666;border-radius:2px;}QComboBox:hover{background-color:#ffffff;border:1px solid %2 "
        "100%;}QComboBox QAbstractItemView::item{background-color:#ffffff;height:%3px;width:%4px;}QComboBox "
        "QAbstractItemView::item:hover{background-color:#E2F8FF;height:%3px;width:%4px;}QComboBox "
        "QAbstractItemView{background-color:#E2F8FF;border:1px solid rgba(0,0,0,0.12);outline:0px;border-radius:"
        "2px;}QComboBox::down-arrow{image:url(%5);width:%6px;height:%7px;padding-right:%8px;}QComboBox:drop-down{"
        "border:0px;}");
    // The values map to %1 through %8 in order: font size, hover border colour, row height, row
    // width, arrow picture, arrow width, arrow height and right padding. The picture is the hover
    // one while the box is hovered.
    QString sheet = fill(pattern,
        { decimal(14, scale), hoverColor, decimal(40, scale), decimal(look.rowWidth, scale),
            hovered ? look.hoverImage : look.image, decimal(look.arrowWidth, scale), decimal(look.arrowHeight, scale),
            decimal(10, scale) });
    // The extra rule is added only when the look has an arrow-hover picture; while the box itself
    // is hovered, that rule also uses the hover image.
    if (!look.arrowHover.isEmpty())
        sheet += QStringLiteral("QComboBox::down-arrow:hover{image:url(%1);}")
                     .arg(hovered ? look.hoverImage : look.arrowHover);
    return sheet;
}

QString lineEditSheet(double scale, const QString &hoverColor, const QString &pressColor)
{
    return fill(QStringLiteral("KsLineEdit#lineEdit{background-color:#ffffff;font-family:Microsoft YaHei;font-size: "
                               "%1px;color:#666666;border:1px solid #cfcfcf;border-radius:2px;padding-left:%2px;}"
                               "KsLineEdit#lineEdit:hover{border:1px solid %3;}KsLineEdit#lineEdit:pressed{border:"
                               "1px solid %4;}"),
        { decimal(14, scale), decimal(8, scale), hoverColor, pressColor });
}

QString buttonSheet(double scale, const QString &color, const QString &hoverColor, const QString &pressColor)
{
    return fill(QStringLiteral("QPushButton{background-color:%2;color:#ffffff;border-radius:2px;font-family:"
                               "Microsoft YaHei;font-size: %1px;}QPushButton:hover{background-color:%3;border:2px "
                               "solid %3;}QPushButton:pressed{background-color:%4;border:2px solid %4;}"),
        { decimal(16, scale), color, hoverColor, pressColor });
}

QString textButtonSheet(double scale, const QString &color, const QString &hoverColor, const QString &pressColor)
{
    return fill(QStringLiteral("QPushButton{border:0px;background-color:#ffffff;font-family:Microsoft YaHei;"
                               "font-size: %1px;color:%2;}QPushButton:hover{color:%3;}QPushButton:pressed{color:%4;}"),
        { decimal(14, scale), color, hoverColor, pressColor });
}

QString errorRowSheet(double scale)
{
    // Uses QString::arg and not fill, since there are only two placeholders and no %10 can occur.
    return QStringLiteral("QWidget{border:0px;background-color:#ffffff;font-family:Microsoft YaHei;font-size: "
                          "%1px;color:%2;}")
        .arg(decimal(14, scale), QStringLiteral("#FF4141"));
}

QString scrollBarSheet(double scale)
{
    // The bar width, handle radius and minimum height are whole pixels from px, while the handle
    // width keeps its fraction; at scale 1.5 this gives 12, 6 and 90.
    return fill(
        QStringLiteral("QScrollBar:vertical{width:%1px;background:transparent;padding-right:0px;}QScrollBar::handle:"
                       "vertical{border-radius:%2px;width:%3px;min-height:%4px;background:rgba(0, 0, 0, 0.12);}"
                       "QScrollBar::handle:vertical:hover{background:rgba(0, 0, 0, 0.2);}QScrollBar::handle:vertical:"
                       "pressed{background:rgba(0, 0, 0, 0.3);}QScrollBar::add-line:vertical,QScrollBar::sub-line:"
                       "vertical{height:0px;}QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:"
                       "transparent;}"),
        { QString::number(px(8, scale)), QString::number(px(4, scale)), decimal(4, scale),
            QString::number(px(60, scale)) });
}

void preparePopup(QComboBox *box, double scale)
{
    QAbstractItemView *view = box->view();
    // The popup container is the view's parent widget; its window flags and focus are changed only
    // when it exists.
    if (QWidget *container = view->parentWidget()) {
        container->setWindowFlags(container->windowFlags() | Qt::NoDropShadowWindowHint);
        container->setFocusPolicy(Qt::NoFocus);
    }
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The bar gets its own sheet so the combo's sheet does not have to style it.
    view->verticalScrollBar()->setStyleSheet(scrollBarSheet(scale));
}

} // namespace KsMoreInfoStyle

// The pictures live in this static library: nothing pulls their registration in by itself.
static void registerProfilePictures()
{
    // Q_INIT_RESOURCE has to be used outside any namespace, so it is wrapped in this file-level
    // function and not placed inside KsMoreInfoStyle.
    Q_INIT_RESOURCE(login_profile);
}

QString KsMoreInfoStyle::imagePath(const QString &name)
{
    // C++ runs a function-local static's initializer once, so the resources are registered on the
    // first call only; later calls go straight to the path lookup.
    static const bool registered = (registerProfilePictures(), true);
    Q_UNUSED(registered)
    return KsLoginWidgetStyle::imagePath(name);
}
