// One recorder start, for the single-instance tests. The first start prints "primary" and then
// one line per request of a later start ("restore", "open <path>"), quitting after
// $PROBE_MESSAGES messages; a later start hands its message over and prints "forwarded".
// With PROBE_STALL=1 the first start hangs instead of serving. With PROBE_TOUCH=1 the first start also reports whether
// a touch tap on a combo box's line edit, dispatched through the application, armed the keyboard watcher.
#include "KsInstanceMessage.h"
#include "KsRecorderStartup.h"
#include "KsWatchManager.h"
#include "QtSingleApplication.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QThread>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void reportTouch(QtSingleApplication &app)
{
    QComboBox combo;
    combo.setEditable(true);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier, Qt::MouseEventSynthesizedByQt);
    QApplication::sendEvent(combo.lineEdit(), &release);
    say(QString("armed %1").arg(app.watchManager()->isArmed() ? 1 : 0));
}

} // namespace

int main(int argc, char **argv)
{
    QtSingleApplication app("TavoZeb", argc, argv);
    const QJsonObject message = KsInstanceMessage::build(app.arguments());
    int remaining = qEnvironmentVariableIntValue("PROBE_MESSAGES");
    QObject::connect(&app, &QtSingleApplication::messageReceived, [&](const QString &text) {
        KsInstanceMessage::handle(text, [] {
            return std::optional<KsInstanceMessage::Target>(
                KsInstanceMessage::Target { [] { say("restore"); }, [](const QString &path) { say("open " + path); } });
        });
        say("handled");
        if (--remaining <= 0)
            app.quit();
    });
    if (KsRecorderStartup::forwardToRunningInstance(app, message)) {
        say("forwarded");
        return 0;
    }
    say("primary");
    // A hung instance: it holds the instance but never reads its messages.
    if (qEnvironmentVariableIntValue("PROBE_STALL"))
        QThread::sleep(60);
    if (qEnvironmentVariableIntValue("PROBE_TOUCH"))
        reportTouch(app);
    return app.exec();
}
