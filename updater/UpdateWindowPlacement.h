#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the update window goes: centred on the screen of the given index. An index outside the
// screens falls back to the first (primary) screen, as the desktop reports it for such an index.
namespace UpdateWindowPlacement {

inline QPoint topLeftFor(const QList<QRect> &screens, int index, const QSize &size)
{
    const QRect screen = index >= 0 && index < screens.size() ? screens.at(index)
        : screens.isEmpty()                                   ? QRect()
                                                              : screens.first();
    const QPoint centre = screen.center();
    return QPoint(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
}

} // namespace UpdateWindowPlacement
