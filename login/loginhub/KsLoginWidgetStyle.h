#pragma once

#include <QString>

// Scaled sizes and style-sheet numbers shared by every widget of the login plug-in.
namespace KsLoginWidgetStyle {

// base × scale, truncated toward zero: widget sizes in pixels.
int px(double base, double scale);

// base × scale as the shortest general decimal ("12.8", "14"): font sizes in style sheets.
QString decimal(double base, double scale);

// ":/login_widget/commonLogin/images/" + name; registers the pictures on first use.
QString imagePath(const QString &name);

// Local file URLs in settings made paths: every "file://" removed, so "file:///tmp/a.png" is
// "/tmp/a.png".
QString stripFileScheme(QString path);

} // namespace KsLoginWidgetStyle
