#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The questions and notices the project-file actions and the action factory share.
namespace KsProjectDialogs {

// Answers of the save-first question, as the tip dialog gives them.
enum Answer { Yes = 1, No = 2, Cancel = 3, Closed = 4 };

// "Save the changes?" with Yes, No, Cancel and the close button; the dialog's result.
int askToSaveFirst(QWidget *parent);
// A project file could not be read or written.
void showFileError(QWidget *parent);
// The media files a project needs and cannot find, all in one notice.
void showMissingFiles(QWidget *parent, const QStringList &paths);
// A modal notice with a title and a text (save succeeded).
void showNotice(QWidget *parent, const QString &title, const QString &tip);

// What every project file dialog offers and where it starts.
QString fileFilter();
QString documentsPlace();

} // namespace KsProjectDialogs
