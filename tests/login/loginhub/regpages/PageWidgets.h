#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>

class KsCodeCountdown;
class KsLineEdit;

// The widgets a test reaches on a page: fields by their accessible names ("phone", "code",
// "password", "confirmation"), the rest by object name.
KsLineEdit *pageEdit(QWidget *page, const char *name);
QPushButton *pageButton(QWidget *page, const char *objectName);
QLabel *pageLabel(QWidget *page, const char *objectName);
QString errorText(QWidget *page);
// The SMS (0) and voice (1) count-downs of a page.
KsCodeCountdown *countdown(QWidget *page, int which);
// Count-down ticks without waiting: the timer's own interval is set out of reach by the fixture.
void tick(QWidget *page, int which, int times = 1);

// resetPage of whichever page it is.
void resetPageOf(QWidget *page);
