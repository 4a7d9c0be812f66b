/*
 * Watches events for taps on certain text inputs and launches an on-screen keyboard program after
 * a short delay. checkTouchInput() filters events down to touch-synthesized button releases and
 * applies the class-name rules to the receiver, its superclass and its parent. A match (re)starts
 * the timer, and handleTimeOut() starts the keyboard program detached.
 */
#include "KsWatchManager.h"

#include "TavoProcess.h"

#include <QDebug>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTimer>

namespace {

// QTimer::start() on a running timer restarts it, so taps within 200 ms push the launch back.
const int kKeyboardDelayMs = 200;
const char *const kKeyboardProgram = "onboard";

QString classOf(const QMetaObject *meta)
{
    // A null meta-object gives an empty name, which matches none of the lists.
    return meta ? QString::fromLatin1(meta->className()) : QString();
}

} // namespace

KsWatchManager::KsWatchManager(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    // A precise timer keeps the delay close to 200 ms.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &KsWatchManager::handleTimeOut);
}

bool KsWatchManager::isTextInput(const QString &className, const QString &baseClassName, const QString &parentClassName)
{
    static const QStringList inputs = { "QLineEdit", "QTextEdit", "QPlainTextEdit", "LineEdit", "QQuickTextInput" };
    static const QStringList inputBases = { "QLineEdit", "QQuickTextInput" };
    static const QStringList inputParents = { "TextEdit", "KsMenuTextEdit", "QTextEdit", "QLineEdit" };
    // A match on any one of the three names is enough; for example, a widget whose parent is a
    // KsMenuTextEdit counts whatever its own class.
    return inputs.contains(className) || inputBases.contains(baseClassName) || inputParents.contains(parentClassName);
}

bool KsWatchManager::startsKeyboard(
    const QString &className, const QString &baseClassName, const QString &parentClassName)
{
    // Examples: a QLineEdit inside a QComboBox gives true; a QTextEdit, or a QLineEdit in a
    // dialog, gives false.
    if (!isTextInput(className, baseClassName, parentClassName))
        return false;
    // The desktop shows its own keyboard for ordinary text fields; the line edits of combo
    // boxes and double spin boxes are the ones it misses.
    return className == "QLineEdit" && (parentClassName == "QComboBox" || parentClassName == "QDoubleSpinBox");
}

void KsWatchManager::checkTouchInput(QObject *receiver, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return;
    const Qt::MouseEventSource source = static_cast<QMouseEvent *>(event)->source();
    // Real mouse clicks are ignored; only releases synthesized from touch pass.
    if (source != Qt::MouseEventSynthesizedBySystem && source != Qt::MouseEventSynthesizedByQt)
        return;
    const QMetaObject *meta = receiver->metaObject();
    const QObject *parent = receiver->parent();
    // QObject has no superclass, so superClass() can be null; classOf() handles that.
    if (startsKeyboard(classOf(meta), classOf(meta->superClass()), parent ? classOf(parent->metaObject()) : QString()))
        m_timer->start(kKeyboardDelayMs);
}

bool KsWatchManager::isArmed() const
{
    return m_timer->isActive();
}

void KsWatchManager::handleTimeOut()
{
    // Stopping makes each arming launch the program only once.
    m_timer->stop();
    qDebug() << "start TabTip.exe";
    // The program is looked up on PATH; when it is not found, nothing starts and the event is only
    // logged.
    const QString program = QStandardPaths::findExecutable(kKeyboardProgram);
    if (program.isEmpty()) {
        qDebug() << "KsWatchManager::handleTimeOut"
                 << "no on-screen keyboard program" << kKeyboardProgram;
        return;
    }
    TavoProcess::instance()->startDetached(program, {});
}
