#pragma once

#include "FileItem.h"

#include <QApplication>
#include <QList>
#include <QMouseEvent>
#include <QSize>
#include <QString>

class QWidget;

// Registers the dialog's pictures and installs the panel's texts, once per test program.
void setUpFileDialogTest();

// Keeps a picture of the widget in the test's artefacts folder for a look by eye.
void keepScreenshot(QWidget *widget, const QString &name, double scale);

// A listing of count entries: entry i is a folder when i is in folders, else the file
// "file<i>.mp4" of 1024*i bytes.
QList<FileItem> makeListing(int count, const QList<int> &folders = {});

// Writes a picture of the given size with ffmpeg's testsrc2 (format by the file's suffix).
bool makePicture(const QString &path, const QSize &size);

// Delivers one mouse event with exactly the given button held (none on release).
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton,
               Qt::MouseButtons held = Qt::NoButton);

// Runs the deferred deletions queued so far.
void runDeferredDeletes();

// The scales the dialog computes for its widgets.
inline const QList<double> &dialogScales()
{
    static const QList<double> scales{0.8, 1.0, 2.0};
    return scales;
}
