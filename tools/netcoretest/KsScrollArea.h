#pragma once

#include <QScrollArea>

// The chart windows' scroll area: thin rounded scroll bars without arrow buttons, both bars off
// until the caller turns one on.
class KsScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    KsScrollArea(double scaleFactor, QWidget *parent = nullptr);

    static QString verticalBarStyle(double scaleFactor);
    static QString horizontalBarStyle(double scaleFactor);

private:
    double m_scale = 1;
};
