#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>

// The updater's file log: when its own version.ini asks for it ([Log] NeedLog = 1), every Qt
// message goes into "log_MM-dd_hhmm.txt" in [Log] Path, so a new file begins every minute.
namespace UpdaterLog {

// [Log] NeedLog of version.ini in the updater's folder; 0 when absent.
int needLog();

// The Qt message handler; serialised, so any thread may log.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text);

// The folder whose version.ini is read (default: the program's folder).
void setConfigFolder(const QString &folder);
// The clock that stamps lines and names files (default: the local time).
void setClock(std::function<QDateTime()> clock);

// Where the log goes when version.ini names no folder: <ProgramData root>/Pendra/TavoSoftwareUpdate/Log.
QString defaultFolder();

} // namespace UpdaterLog
