#pragma once

#include <QString>
#include <QVariantMap>

// How the chart widgets read their parameters: every value as text, numbers converted from the
// text; sizes are products truncated toward zero where they are used.
class KsChartParams
{
public:
    static QString text(const QVariantMap &params, const QString &key) { return params.value(key).toString(); }
    static double number(const QVariantMap &params, const QString &key) { return text(params, key).toDouble(); }
    static double scaleFactor(const QVariantMap &params) { return number(params, "scalefactor"); }
    static double chartScale(const QVariantMap &params) { return number(params, "chartscale"); }
    static int pixels(double value) { return int(value); }
    // The label style the chart's texts share: %1 background, %2 font size.
    static QString labelStyle(int fontSize);
};
