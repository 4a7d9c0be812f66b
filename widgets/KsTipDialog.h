#pragma once

#include "KsMovableDlg.h"

class QFont;
class QLabel;
class QPushButton;

// Modal question with up to three answers and a close button. exec() gives 1, 2 or 3 for the
// left, centre and right answers, 4 for the close button and 0 for Esc.
class KsTipDialog : public KsMovableDlg
{
    Q_OBJECT

public:
    explicit KsTipDialog(QWidget *parent = nullptr);

    void setInfo(const QString &tip, const QString &leftText, const QString &centerText, const QString &rightText,
        bool closeVisible);
    void setInfo(const QString &tip, const QString &leftText, const QString &centerText, bool closeVisible);
    void setInfo(const QString &tip, const QString &leftText, bool closeVisible);

private:
    void buildWidgets(double s);
    void fitText();
    static QString brokenIntoLines(const QString &text, const QFont &font, int width);
    void applyButtonStyles(bool left, bool center, bool right, double s);

    const int m_leftCode = 1;
    const int m_centerCode = 2;
    const int m_rightCode = 3;
    const int m_closeCode = 4;

    QString m_tip;
    QLabel *lbTip = nullptr;
    QPushButton *pbLeft = nullptr;
    QPushButton *pbCenter = nullptr;
    QPushButton *pbRight = nullptr;
    QPushButton *pbClose = nullptr;
};
