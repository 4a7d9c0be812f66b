#include "FailOnConnectWarnings.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

QtMessageHandler previousHandler = nullptr;

void failOnConnectWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QObject::connect:")))
        ADD_FAILURE() << "connect warning: " << message.toStdString();
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

void tavoFailOnConnectWarnings()
{
    static const bool installed = [] {
        previousHandler = qInstallMessageHandler(failOnConnectWarning);
        return true;
    }();
    (void)installed;
}
