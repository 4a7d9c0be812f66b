/*
 * Sends the service's log lines to one log4cxx logger. First, configure puts a default log folder
 * in the environment when none is set, and loads the properties file found in the program folder.
 */
#include "ServiceLog.h"

#include "TavoPaths.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <log4cxx/logger.h>
#include <log4cxx/propertyconfigurator.h>

namespace {

log4cxx::LoggerPtr logger()
{
    // The function-local static is made once on first use, so each line reuses the same logger
    // handle.
    static const log4cxx::LoggerPtr instance = log4cxx::Logger::getLogger("TUSBShared");
    return instance;
}

} // namespace

bool ServiceLog::configure(const QString &programDir)
{
    if (qEnvironmentVariableIsEmpty("log_root_dir")) {
        const QString folder = TavoPaths::programDataRoot() + QStringLiteral("/Pendra/TavoUSBShared/log");
        QDir().mkpath(folder);
        qputenv("log_root_dir", QFile::encodeName(folder));
    }
    const QString file = programDir + QStringLiteral("/log4j.properties");
    // A missing properties file leaves log4cxx unconfigured; the environment variable may already
    // have been set by then.
    if (!QFile::exists(file))
        return false;
    log4cxx::PropertyConfigurator::configure(QFile::encodeName(file).toStdString());
    return true;
}

void ServiceLog::info(const std::string &line)
{
    LOG4CXX_INFO(logger(), line);
}

void ServiceLog::error(const std::string &line)
{
    LOG4CXX_ERROR(logger(), line);
}

std::string ServiceLog::utf8(const std::wstring &text)
{
    // Converts the wide text through QString so that it reaches the log as UTF-8.
    return QString::fromStdWString(text).toUtf8().toStdString();
}
