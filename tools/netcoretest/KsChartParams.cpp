/*
 * Builds the label style the chart texts share, filling its one placeholder with the font size in
 * pixels.
 */
#include "KsChartParams.h"

QString KsChartParams::labelStyle(int fontSize)
{
    return QStringLiteral("QLabel{border:0px;background-color:transparent;font-family:Microsoft YaHei;font-size: "
                          "%1px;color:#666666;}")
        .arg(fontSize);
}
