/*
 * Reads the scale and colours once from a copy of the host's settings, then builds Qt style sheets
 * from them. The button sheets fill their markers in this order: colour, hover, press, scaled font
 * size, disabled colour, radius. Values are fixed at construction, so later changes to the host's
 * map never reach a page.
 */
#include "KsWidgetBase.h"

KsWidgetBase::KsWidgetBase(const QMap<QString, QVariant> &settings)
    : m_settings(settings)
{
    // Taken as text, so both 1.5 and "1.5" work; anything else is 0.
    m_scale = m_settings.value(QStringLiteral("scalefactor")).toString().toDouble();
    // Each absent key gives an empty colour and is added to the copy by the lookup.
    m_color = getStyleValue(QStringLiteral("color"));
    m_hoverColor = getStyleValue(QStringLiteral("hoverColor"));
    m_pressColor = getStyleValue(QStringLiteral("pressColor"));
    m_disableColor = getStyleValue(QStringLiteral("disableColor"));
    m_styleID = getStyleValue(QStringLiteral("styleID"));
    m_appname = getStyleValue(QStringLiteral("appname"));
}

QString KsWidgetBase::getStyleValue(const QString &key)
{
    // Uses operator[] rather than value(), so an absent key is inserted into the copy as an empty
    // QVariant, which reads as an empty string.
    return m_settings[key].toString();
}

QString KsWidgetBase::filledButtonStyle(int fontSize) const
{
    // The multi-argument arg fills the lowest markers first, so %1 to %5 take the five arguments
    // in order. At scale 1.5 a font size of 14 becomes 21px.
    return QStringLiteral("QPushButton{background-color:%1;color:#FFFFFF;border-radius:2px;"
                          "font-family:Microsoft YaHei;font-size:%4px;}"
                          "QPushButton:hover{background-color:%2;border:2px solid %2;}"
                          "QPushButton:pressed{background-color:%3;border:2px solid %3;}"
                          "QPushButton:disabled{background-color:%5;border:2px solid %5;}")
        .arg(m_color, m_hoverColor, m_pressColor, QString::number(scaled(fontSize)), m_disableColor);
}

QString KsWidgetBase::linkButtonStyle(int fontSize) const
{
    return QStringLiteral("QPushButton{border:0px;background-color:#ffffff;color:%1;"
                          "font-family:Microsoft YaHei;font-size:%4px;}"
                          "QPushButton:hover{color:%2;}"
                          "QPushButton:pressed{color:%3;}")
        .arg(m_color, m_hoverColor, m_pressColor, QString::number(scaled(fontSize)));
}

// The radius is scaled too: 20 at scale 1.5 gives 30px corners.
QString KsWidgetBase::pillButtonStyle(int fontSize, int radius) const
{
    return QStringLiteral("QPushButton{background-color:%1;color:#FFFFFF;border:2px solid %2;border-radius:%6px;"
                          "font-family:Microsoft YaHei;font-size:%4px;}"
                          "QPushButton:hover{background-color:%2;border:2px solid %2;}"
                          "QPushButton:pressed{background-color:%3;border:2px solid %3;}"
                          "QPushButton:disabled{background-color:%5;border:2px solid %5;}")
        .arg(m_color, m_hoverColor, m_pressColor, QString::number(scaled(fontSize)), m_disableColor,
            QString::number(scaled(radius)));
}

QString KsWidgetBase::outlinedButtonStyle(int fontSize) const
{
    const QString white = QStringLiteral("#ffffff");
    // Every state background is white except the disabled one, which takes the host's disabled
    // colour; the main colours are not used.
    return QStringLiteral("QPushButton{background-color:%1;border-radius:2px;border:1px solid #d9d9d9;color:#666666;"
                          "font-family:Microsoft YaHei;font-size:%4px;}"
                          "QPushButton:hover{background-color:%2;border:1px solid #d9d9d9;}"
                          "QPushButton:pressed{background-color:%3;border:2px solid #d9d9d9;}"
                          "QPushButton:disabled{background-color:%5;border:2px solid #d9d9d9;}")
        .arg(white, white, white, QString::number(scaled(fontSize)), m_disableColor);
}

QString KsWidgetBase::labelStyle(int fontSize, const QString &color)
{
    // Static, so it uses no scale and no host colour; the background is always white.
    return QStringLiteral("QLabel{border:0px;background-color:#ffffff;font-family:Microsoft YaHei;"
                          "font-size: %1px;color:%2;}")
        .arg(fontSize)
        .arg(color);
}

QString KsWidgetBase::plainStyle()
{
    return QStringLiteral("QWidget{background-color:#ffffff;border-radius:0px;}");
}
