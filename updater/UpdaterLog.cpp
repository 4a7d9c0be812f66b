/*
 * Writes Qt messages to per-minute text files, whose folder and level come from version.ini and
 * are reread on every message. A LogState that is never freed holds the optional config-folder and
 * clock overrides, and its mutex serialises the setters and the handler. needLog reads the same
 * ini to tell whether logging is wanted at all.
 */
#include "UpdaterLog.h"

#include "TavoPaths.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <mutex>

namespace UpdaterLog {

namespace {

struct LogState
{
    // Guards configFolder and clock, and makes one message's write finish before the next one
    // begins.
    std::mutex mutex;
    QString configFolder;
    std::function<QDateTime()> clock;
};

LogState &state()
{
    // Lives to the end of the process: messages may come while static objects are destroyed.
    static LogState *s = new LogState;
    return *s;
}

QString configFile()
{
    // An empty override means version.ini is read from the program folder.
    const QString folder = state().configFolder.isEmpty() ? TavoPaths::programDir() : state().configFolder;
    return folder + "/version.ini";
}

// Numbered as QtMsgType: debug 0, warning 1, critical 2, fatal 3, info 4.
const char *label(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "Debug:";
    case QtWarningMsg:
        return "Warning:";
    case QtCriticalMsg:
        return "Critical:";
    case QtFatalMsg:
        return "Fatal:";
    case QtInfoMsg:
        return "Info:";
    }
    // Reached only for a value outside the five message types.
    return "Debug:";
}

} // namespace

int needLog()
{
    QSettings ini(configFile(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    // A fresh QSettings is made on each call, so an edited ini takes effect at once; a value that
    // is not a number gives 0.
    return ini.value("Log/NeedLog", 0).toInt();
}

QString defaultFolder()
{
    return TavoPaths::programDataRoot() + "/Pendra/TavoSoftwareUpdate/Log";
}

void setConfigFolder(const QString &folder)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().configFolder = folder;
}

void setClock(std::function<QDateTime()> clock)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().clock = std::move(clock);
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    QSettings ini(configFile(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    const QString folder = ini.value("Log/Path", defaultFolder()).toString();
    const QString level = ini.value("Log/Level", "Debug").toString();

    // Level "info", in any letter case, lets all five types through. Any other level sets the bar
    // at fatal (3), so with Level=Debug a qInfo message (4) is dropped.
    const int threshold = level.compare("info", Qt::CaseInsensitive) == 0 ? QtInfoMsg : QtFatalMsg;
    if (int(type) > threshold)
        return;

    QDir dir(folder);
    if (!dir.exists())
        dir.mkpath(".");
    const QDateTime now = state().clock ? state().clock() : QDateTime::currentDateTime();
    const QString fileName = QString("log_%1.txt").arg(now.toString("MM-dd_hhmm"));
    // If the folder still cannot be made, the bare file name lands in the working directory.
    const QString path = dir.exists() ? QString("%1/%2").arg(folder, fileName) : fileName;
    const QString where = QString("(%1 %2)").arg(QString::fromUtf8(context.file)).arg(context.line);
    const QString line = QString("%1 %2 %3 %4").arg(now.toString("hh:mm:ss zzz"), label(type), text, where);

    QFile file(path);
    // A line that cannot be written is lost: logging never stops the program.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line.toUtf8() + "\r\n");
    file.flush();
}

} // namespace UpdaterLog
