#pragma once

class QPushButton;
class QWidget;

// What the login plug-in's modal windows have in common.
namespace KsLoginWindowParts {

// Application-modal, frameless dialog window with a translucent background.
void setUpModalWindow(QWidget *window);

// Centred on the first screen, whatever geometry the window had.
void centreOnFirstScreen(QWidget *window);

// The small close button ("closeBtn") of the alert windows.
QPushButton *createAlertCloseButton(QWidget *parent, double scale);

// The white, square-cornered title and body areas of the alert windows.
void makeWhiteArea(QWidget *area);

} // namespace KsLoginWindowParts
