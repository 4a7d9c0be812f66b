#pragma once

#include <QString>

class QComboBox;

// Style sheets and pop-up set-up shared by the two profile forms (page and widget).
namespace KsMoreInfoStyle {

// What a profile box looks like; numbers are at scale factor 1.
struct ComboLook
{
    int rowWidth = 312;
    int arrowWidth = 22;
    int arrowHeight = 7;
    QString image; // the arrow or search picture
    QString hoverImage; // the same picture in its hover state
    QString arrowHover; // the picture on the arrow's own hover; empty for none
};

QString comboSheet(double scale, const QString &hoverColor, const ComboLook &look, bool hovered);
QString lineEditSheet(double scale, const QString &hoverColor, const QString &pressColor);
QString buttonSheet(double scale, const QString &color, const QString &hoverColor, const QString &pressColor);
QString textButtonSheet(double scale, const QString &color, const QString &hoverColor, const QString &pressColor);
QString errorRowSheet(double scale);
QString scrollBarSheet(double scale);

// The pop-up of a profile box: no shadow, no focus, a thin scroll bar shown as needed.
void preparePopup(QComboBox *box, double scale);

// Registers the profile pictures and gives their resource path.
QString imagePath(const QString &name);

} // namespace KsMoreInfoStyle
