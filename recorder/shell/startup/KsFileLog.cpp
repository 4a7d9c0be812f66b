#include "KsFileLog.h"

#include "TavoPaths.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <mutex>

namespace {

// One lock for the whole process: folder creation and appending never interleave.
std::mutex &logMutex()
{
    static std::mutex mutex;
    return mutex;
}

struct LogState
{
    QString folder = KsFileLog::defaultLogFolder();
    std::function<QDateTime()> clock;
};

LogState &state()
{
    static LogState s;
    return s;
}

// A message raised while writing one (Qt warning about the file, say) would wait for the lock
// its own thread holds.
thread_local bool t_writing = false;

} // namespace

namespace KsFileLog {

const char *const kMessagePattern = "%{time [hh:mm:ss.zzz]} \t \"%{message}\" \t\t";

QString defaultLogFolder()
{
    return TavoPaths::recorderDataDir() + QStringLiteral("/Log");
}

void setLogFolder(const QString &folder)
{
    std::lock_guard<std::mutex> lock(logMutex());
    state().folder = folder;
}

QString logFolder()
{
    std::lock_guard<std::mutex> lock(logMutex());
    return state().folder;
}

void setClock(std::function<QDateTime()> clock)
{
    std::lock_guard<std::mutex> lock(logMutex());
    state().clock = std::move(clock);
}

QString fileNameFor(const QString &folder, const QDateTime &time)
{
    return QStringLiteral("%1/log_%2.log").arg(folder, time.toString(QStringLiteral("MM-dd_hhmm")));
}

QString formatLine(const QDateTime &time, const QString &message, const char *file, int line)
{
    const QString location = QStringLiteral("%1 %2").arg(file ? QString::fromUtf8(file) : QString()).arg(line);
    return QStringLiteral("[%1] \"%2\" (%3)").arg(time.toString(QStringLiteral("hh:mm:ss zzz")), message, location);
}

} // namespace KsFileLog

void fileMessageHandler(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (t_writing)
        return;
    t_writing = true;
    {
        std::lock_guard<std::mutex> lock(logMutex());
        const LogState &s = state();
        const QDateTime now = s.clock ? s.clock() : QDateTime::currentDateTime();
        QDir().mkpath(s.folder);
        QFile file(KsFileLog::fileNameFor(s.folder, now));
        // A file that cannot be opened loses this message; there is nowhere to report it.
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            QTextStream stream(&file);
            stream.setCodec("UTF-8");
            stream << KsFileLog::formatLine(now, message, context.file, context.line) << "\r\n";
            stream.flush();
        }
    }
    t_writing = false;
}
