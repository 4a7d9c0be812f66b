#pragma once

#include <QString>

// Style sheet numbers of the file dialog's widgets: every size is a base size times the display
// scale, written truncated where an integer is wanted and in shortest form where a real is.
namespace KsFileDialogStyle {

inline int px(double base, double scale)
{
    return static_cast<int>(base * scale);
}

inline QString real(double base, double scale)
{
    return QString::number(base * scale, 'g', 6);
}

inline QString integer(double base, double scale)
{
    return QString::number(px(base, scale));
}

} // namespace KsFileDialogStyle
