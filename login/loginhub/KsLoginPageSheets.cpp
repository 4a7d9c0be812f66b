/*
 * Builds the Qt style-sheet text and two small widget builders that the registration and password
 * pages share. Each sheet is a literal template whose %n holes are filled with QString::arg. Font
 * sizes go through decimal, so they keep a fraction; widget sizes go through px, so they are
 * truncated to whole pixels.
 */
#include "KsLoginPageSheets.h"

#include "KsLoginWidgetStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

using KsLoginWidgetStyle::decimal;
using KsLoginWidgetStyle::px;

namespace KsLoginPageSheets {

// %1 is the font size and %2 the left padding, both decimals, so at scale 0.8 they are "12.8" and
// "6.4". The hover and pressed states only recolour the 1px border.
QString lineEditSheet(double scale, const QString &hoverColor, const QString &pressColor)
{
    return QStringLiteral("KsLineEdit#lineEdit{background-color:#ffffff;font-family:Microsoft YaHei;font-size:%1px;"
                          "color:#333333;border:1px solid #cfcfcf;border-radius:2px;padding-left:%2px;}"
                          "KsLineEdit#lineEdit:hover{border:1px solid %3;}"
                          "KsLineEdit#lineEdit:pressed{border:1px solid %4;}")
        .arg(decimal(16, scale), decimal(8, scale), hoverColor, pressColor);
}

// The multi-argument arg fills %1 to %8 in order. %1 appears twice, so the normal border and the
// text share color. Hover and pressed thicken the border to 2px, and the disabled state uses fixed
// greys whatever the theme colours are.
QString sendCodeSheet(double scale, const QString &color, const QString &hoverColor, const QString &pressColor)
{
    return QStringLiteral("QPushButton{border:1px solid %1;color:%1;background-color:%6;font-family:Microsoft YaHei;"
                          "font-size:%4px;border-radius:2px;}"
                          "QPushButton:hover{border:2px solid %2;color:%2;}"
                          "QPushButton:pressed{border:2px solid %3;color:%3;}"
                          "QPushButton:disabled{border:1px solid %5;background-color:%7;color:%8;}")
        .arg(color, hoverColor, pressColor, decimal(14, scale), QStringLiteral("#d9d9d9"), QStringLiteral("#ffffff"),
            QStringLiteral("#EEEEEE"), QStringLiteral("#BFBFBF"));
}

// fontSize is a base size like the others, so 14 at scale 1.5 becomes "21px".
QString textButtonSheet(
    double scale, double fontSize, const QString &color, const QString &hoverColor, const QString &pressColor)
{
    return QStringLiteral("QPushButton{border:0px;background-color:#ffffff;color:%1;font-family:Microsoft YaHei;"
                          "font-size:%4px;}"
                          "QPushButton:hover{color:%2;}QPushButton:pressed{color:%3;}")
        .arg(color, hoverColor, pressColor, decimal(fontSize, scale));
}

// Hover and pressed draw a 2px border in the same colour as the background, so the filled area and
// its edge change colour together.
QString mainButtonSheet(double scale, const QString &color, const QString &hoverColor, const QString &pressColor)
{
    return QStringLiteral("QPushButton#nextBtn{background-color:%1;color:#ffffff;border:0px;border-radius:2px;"
                          "font-family:Microsoft YaHei;font-size:%4px;}"
                          "QPushButton#nextBtn:hover{background-color:%2;border:2px solid %2;}"
                          "QPushButton#nextBtn:pressed{background-color:%3;border:2px solid %3;}")
        .arg(color, hoverColor, pressColor, decimal(16, scale));
}

QString labelSheet(double scale, double fontSize, const QString &textColor)
{
    return QStringLiteral("QLabel{border:0px;background-color:#ffffff;font-family:Microsoft YaHei;font-size:%1px;"
                          "color:%2;}")
        .arg(decimal(fontSize, scale), textColor);
}

// Unlike labelSheet, the text colour is fixed, so every error row shows the same colour whatever
// the theme.
QString errorRowSheet(double scale)
{
    return QStringLiteral("QWidget{border:0px;background-color:#ffffff;font-family:Microsoft YaHei;font-size: %1px;"
                          "color:%2;}")
        .arg(decimal(14, scale), QStringLiteral("#FF4141"));
}

QString stepRowSheet()
{
    return QStringLiteral("QWidget{background-color:#ffffff;border:0px solid #f7f7f7;border-radius:0px;}");
}

// The row is parented to the widget that owns body and appended to body. A height of 0 or less
// fixes only the width. Example: width 314 and height 40 at scale 0.8 give a 251 × 32 row, since
// 251.2 is truncated.
QBoxLayout *addRow(QBoxLayout *body, double scale, int width, int height, QWidget **row)
{
    auto *widget = new QWidget(body->parentWidget());
    if (height > 0)
        widget->setFixedSize(px(width, scale), px(height, scale));
    else
        widget->setFixedWidth(px(width, scale));
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    body->addWidget(widget);
    // The row pointer is optional; callers that need the widget itself, to hide or style it, pass
    // the address of a QWidget pointer.
    if (row)
        *row = widget;
    // The caller fills the returned layout, and its zero margins and spacing leave every gap to
    // the caller.
    return layout;
}

QLabel *stepPicture(const QString &path, double scale, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // At scale 0.8 the label is 27 pixels square and the picture 25, because px truncates 27.2 and
    // 25.6.
    label->setFixedSize(px(34, scale), px(34, scale));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(labelSheet(scale, 14, QStringLiteral("#666666")));
    const QPixmap picture(path);
    // A path that fails to load leaves the label empty but still sized and styled, so the row
    // keeps its layout.
    if (!picture.isNull())
        label->setPixmap(picture.scaled(px(32, scale), px(32, scale), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    return label;
}

} // namespace KsLoginPageSheets
