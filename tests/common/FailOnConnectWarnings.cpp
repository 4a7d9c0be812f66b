#include "FailOnConnectWarnings.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Read by whichever thread logs: Qt publishes the handler through an atomic of its own, which
// the thread sanitizer cannot see, so ours must order the previous handler itself.
std::atomic<QtMessageHandler> previousHandler { nullptr };

void failOnConnectWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QObject::connect:")))
        ADD_FAILURE() << "connect warning: " << message.toStdString();
    if (const QtMessageHandler previous = previousHandler.load(std::memory_order_acquire))
        previous(type, context, message);
}

} // namespace

void tavoFailOnConnectWarnings()
{
    static const bool installed = [] {
        previousHandler.store(qInstallMessageHandler(failOnConnectWarning), std::memory_order_release);
        return true;
    }();
    (void)installed;
}
