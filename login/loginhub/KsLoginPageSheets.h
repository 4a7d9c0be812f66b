#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QWidget;

// Style sheets and small building blocks that the registration and password pages share. Sizes
// are base values at scale 1; the functions apply the scale.
namespace KsLoginPageSheets {

// The input fields ("KsLineEdit#lineEdit"), bordered in the hover and pressed colours.
QString lineEditSheet(double scale, const QString &hoverColor, const QString &pressColor);
// The bordered send-code button with its grey disabled look.
QString sendCodeSheet(double scale, const QString &color, const QString &hoverColor, const QString &pressColor);
// A borderless text button in the theme colours.
QString textButtonSheet(
    double scale, double fontSize, const QString &color, const QString &hoverColor, const QString &pressColor);
// The filled main button ("QPushButton#nextBtn").
QString mainButtonSheet(double scale, const QString &color, const QString &hoverColor, const QString &pressColor);
// A plain label on white.
QString labelSheet(double scale, double fontSize, const QString &textColor);
// The row that holds the error label.
QString errorRowSheet(double scale);
// The step and caption rows of the password pages.
QString stepRowSheet();

// A row widget of the given base size (height 0: free) with a horizontal layout of margins 0.
QBoxLayout *addRow(QBoxLayout *body, double scale, int width, int height, QWidget **row = nullptr);

// A 34 × 34 label showing the picture at 32 × 32.
QLabel *stepPicture(const QString &path, double scale, QWidget *parent);

} // namespace KsLoginPageSheets
