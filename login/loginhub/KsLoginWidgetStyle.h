#pragma once

#include <QString>

// Scaled sizes and style-sheet numbers shared by every widget of the login plug-in.
namespace KsLoginWidgetStyle {

// base × scale, truncated toward zero: widget sizes in pixels.
int px(double base, double scale);

// base × scale as the shortest general decimal ("12.8", "14"): font sizes in style sheets.
QString decimal(double base, double scale);

// A label with no border and no background: font size base × scale, text colour color.
QString bareLabelSheet(double base, double scale, const QString &color);

// ":/login_widget/commonLogin/images/" + name; registers the pictures on first use.
QString imagePath(const QString &name);

// A picture named in settings made a path QPixmap and style sheets load: every "file://"
// removed ("file:///tmp/a.png" is "/tmp/a.png"), and a resource in any of its forms
// ("file:///:/rc/a.png", "qrc:/rc/a.png", "qrc:///rc/a.png", ":/rc/a.png") is ":/rc/a.png".
// Plain paths stay as they are.
QString stripFileScheme(QString path);

} // namespace KsLoginWidgetStyle
