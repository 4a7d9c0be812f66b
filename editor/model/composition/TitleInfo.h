#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

// A title's settings. x and y place the text in a 1920 x 1080 frame of reference on planar
// pictures (negative: from the right or bottom edge); font size and line spacing are given
// at that size too.
struct TitleInfo
{
    int32_t x = -50;
    int32_t y = -50;
    int32_t cx = 50;
    int32_t cy = 50;
    QString fontName = QStringLiteral("微软雅黑");
    int32_t fontSize = 24;
    QColor fontColor = QColor(255, 255, 255, 255);
    QString fontFile;
    int32_t lineSpacing = 5;
    QString text;
};
