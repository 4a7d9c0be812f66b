#include "KsLoginWidgetStyle.h"

#include <QtGlobal>

#include <cmath>

// The pictures live in this static library: nothing pulls their registration in by itself.
static void registerLoginWidgetPictures()
{
    Q_INIT_RESOURCE(login_widget);
    Q_INIT_RESOURCE(login_upan);
    Q_INIT_RESOURCE(login_widget_posters);
}

namespace KsLoginWidgetStyle {

int px(double base, double scale)
{
    return static_cast<int>(std::trunc(base * scale));
}

QString decimal(double base, double scale)
{
    // 15 significant digits hide the binary rounding of products such as 16 × 0.8.
    return QString::number(base * scale, 'g', 15);
}

QString bareLabelSheet(double base, double scale, const QString &color)
{
    return QStringLiteral("QLabel{border:0px;background-color:transparent;font-family:Microsoft YaHei;font-size: "
                          "%1px;color:%2;}")
        .arg(decimal(base, scale), color);
}

QString imagePath(const QString &name)
{
    static const bool registered = (registerLoginWidgetPictures(), true);
    Q_UNUSED(registered)
    return QStringLiteral(":/login_widget/commonLogin/images/") + name;
}

QString stripFileScheme(QString path)
{
    if (path.startsWith(QLatin1String("qrc:"))) {
        int start = 4;
        while (start < path.size() && path.at(start) == QLatin1Char('/'))
            ++start;
        return QStringLiteral(":/") + path.mid(start);
    }
    // Windows URLs lose "file:///" before the drive letter; here the third slash starts the
    // absolute path and stays.
    path.remove(QStringLiteral("file://"));
    // "file:///:/rc/a.png" left "/:/rc/a.png", a resource.
    if (path.startsWith(QLatin1String("/:/")))
        path.remove(0, 1);
    return path;
}

} // namespace KsLoginWidgetStyle
