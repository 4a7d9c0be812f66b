#pragma once

#include <QWidget>

// Five rising bars of a sound level (0 to 100): each 20 points of level light one more bar.
class VolumeDisplayer : public QWidget
{
    Q_OBJECT
public:
    VolumeDisplayer(const double &scale, QWidget *parent = nullptr);

    void setLevel(int level);
    int level() const { return m_level; }
    static int litBars(int level);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_level = 79;
    double m_scale;
};
