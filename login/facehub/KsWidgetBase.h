#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// The look the host dialog hands to the face pages: scale factor and colours from its settings
// map, and the button style sheets built from them.
class KsWidgetBase
{
public:
    explicit KsWidgetBase(const QMap<QString, QVariant> &settings);

    // The settings value as text; a key the copy lacks is added to it, empty.
    QString getStyleValue(const QString &key);
    double scale() const { return m_scale; }
    // A design size in pixels at this scale, truncated.
    int scaled(double size) const { return int(size * m_scale); }

    // Filled colour button (login page's try button).
    QString filledButtonStyle(int fontSize) const;
    // Text-only link button.
    QString linkButtonStyle(int fontSize) const;
    // Pill button of the error overlay.
    QString pillButtonStyle(int fontSize, int radius) const;
    // White button with a grey outline (registration page's close button).
    QString outlinedButtonStyle(int fontSize) const;
    // Borderless label with a font size (already scaled by the caller) and text colour.
    static QString labelStyle(int fontSize, const QString &color);
    // Transparent or white plain container style.
    static QString plainStyle();

protected:
    double m_scale = 0;
    QMap<QString, QVariant> m_settings;
    QString m_color;
    QString m_hoverColor;
    QString m_pressColor;
    QString m_disableColor;
    QString m_styleID;
    QString m_appname;
};
