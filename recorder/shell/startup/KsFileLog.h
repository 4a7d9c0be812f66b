#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>

class QMessageLogContext;

// The recorder's file log: every message, from any thread, is appended as one line to a file
// per minute in the log folder, under one process-wide mutex.
namespace KsFileLog {

// The message pattern for messages that do not go to the file.
extern const char *const kMessagePattern;

// <ProgramData root>/Pendra/TavoZeb/Log.
QString defaultLogFolder();

void setLogFolder(const QString &folder);
QString logFolder();

// The clock that names files and stamps lines (local time); an empty function puts the
// system clock back.
void setClock(std::function<QDateTime()> clock);

// "%1/log_%2.log" with %2 the time as "MM-dd_hhmm".
QString fileNameFor(const QString &folder, const QDateTime &time);
// [hh:mm:ss zzz] "message" (file line)
QString formatLine(const QDateTime &time, const QString &message, const char *file, int line);

} // namespace KsFileLog

// The Qt message handler the recorder installs when version.ini asks for a log.
void fileMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
