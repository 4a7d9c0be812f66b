/*
 * Builds the chart windows' scroll area: both scroll bars are styled from templates scaled by the
 * factor and start hidden, the area itself has no border or background, and the content widget is
 * resized with the area.
 */
#include "KsScrollArea.h"

#include <QScrollBar>

namespace {

// %1 corner radius, %2 bar thickness.
const char kVerticalTemplate[]
    = "QScrollBar:vertical{width:%2px;padding-right:0px;background:#F5F6F7;margin:0px;"
      "border-radius:%1px;border:none;}"
      "QScrollBar::handle:vertical{background:rgba(0,0,0,20);border-radius:%1px;border:none;}"
      "QScrollBar::add-line:vertical{background:transparent;height:0px;"
      "subcontrol-position:bottom;subcontrol-origin:margin;}"
      "QScrollBar::sub-line:vertical{background:transparent;height:0px;"
      "subcontrol-position:top;subcontrol-origin:margin;}"
      "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}";
// Unlike the vertical handle, this handle changes shade on hover and on press.
const char kHorizontalTemplate[]
    = "QScrollBar:horizontal{height:%2px;padding-right:0px;background:#F5F6F7;margin:0px;"
      "border-radius:%1px;border:none;}"
      "QScrollBar::handle:horizontal{background:rgba(0,0,0,0.12);border-radius:%1px;border:none;}"
      "QScrollBar::handle:horizontal:hover{background:rgba(0,0,0,0.2);}"
      "QScrollBar::handle:horizontal:pressed{background:rgba(0,0,0,0.3);}"
      "QScrollBar::add-line:horizontal{background:transparent;width:0px;"
      "subcontrol-position:bottom;subcontrol-origin:margin;}"
      "QScrollBar::sub-line:horizontal{background:transparent;width:0px;"
      "subcontrol-position:top;subcontrol-origin:margin;}"
      "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background:none;}";

QString styled(const char *sheet, double s)
{
    return QString::fromLatin1(sheet).arg(QString::number(s * 4), QString::number(s * 8));
}

} // namespace

KsScrollArea::KsScrollArea(double scaleFactor, QWidget *parent)
    : QScrollArea(parent)
    , m_scale(scaleFactor)
{
    setContentsMargins(0, 0, 0, 0);
    // The content widget follows the area's size.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hand cursor and no context menu on both bars, whether shown or not.
    for (QScrollBar *bar : { verticalScrollBar(), horizontalScrollBar() }) {
        bar->setCursor(Qt::PointingHandCursor);
        bar->setContextMenuPolicy(Qt::NoContextMenu);
    }
    setStyleSheet("border: none;background: transparent;");
    verticalScrollBar()->setStyleSheet(verticalBarStyle(m_scale));
    horizontalScrollBar()->setStyleSheet(horizontalBarStyle(m_scale));
}

QString KsScrollArea::verticalBarStyle(double scaleFactor)
{
    return styled(kVerticalTemplate, scaleFactor);
}

QString KsScrollArea::horizontalBarStyle(double scaleFactor)
{
    return styled(kHorizontalTemplate, scaleFactor);
}
