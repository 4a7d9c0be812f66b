/*
 * Records each interface call as a line of text and connects the fake's signals to the given
 * receiver by signature, always queued and unique, so a test can emit a dialog or operator result
 * and the receiver gets it on a later event-loop pass. Dialog wiring happens once per receiver,
 * which is tracked in QPointers; reset clears them together with every connection from this
 * object. Each login call wires the error signals and the info signal; endSignal removes the info
 * link again, and initIM and loginToken first drop every earlier receiver of their signal.
 */
#include "FakeLoginhub.h"

void FakeLoginhub::reset()
{
    m_calls.clear();
    m_lastSettings.clear();
    // disconnect with no arguments removes every connection from this object's signals; clearing
    // the two receivers afterwards lets the next call wire from scratch.
    disconnect();
    m_operatorReceiver.clear();
    m_dialogReceiver.clear();
}

void FakeLoginhub::wire(const char *signal, QObject *receiver, const char *member)
{
    // Queued: the slot runs on a later event-loop pass, not inside the emit. UniqueConnection
    // turns a repeated wiring of the same pair into a no-op, so repeated logins do not deliver a
    // result twice.
    connect(this, signal, receiver, member, Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

void FakeLoginhub::wireDialog(QObject *receiver)
{
    wire(SIGNAL(siggoToCommonLogin(QString, QJsonObject)), receiver, SLOT(sltgoToCommonLogin(QString, QJsonObject)));
    // A signal-to-signal link re-emits under the receiver's own signal; the same signal also
    // reaches the slot on the next line.
    wire(SIGNAL(sglLoginWindowState(bool)), receiver, SIGNAL(sglLoginWindowState(bool)));
    wire(SIGNAL(sglLoginWindowState(bool)), receiver, SLOT(sltLoginWindowState(bool)));
    wire(SIGNAL(sglQueryQuckLoginUser()), receiver, SLOT(sltQueryQuckLoginUser()));
    wire(SIGNAL(sglQueryLoginUser()), receiver, SLOT(sltQueryLoginUser()));
    wire(SIGNAL(sglGetQuckLoginUserInfo()), receiver, SLOT(sltGetQuckLoginUserInfo()));
    wire(SIGNAL(sglDeleteLoginUser(QJsonObject)), receiver, SLOT(sltDeleteLoginUser(QJsonObject)));
    wire(SIGNAL(sglGeneratorLoginCode()), receiver, SLOT(sltGeneratorLoginCode()));
    wire(SIGNAL(sglCheckQuckLoginInfo(QString)), receiver, SLOT(sltCheckQuckLoginInfo(QString)));
    wire(SIGNAL(sglClickLoginTab(QJsonObject)), receiver, SIGNAL(sglClickLoginTab(QJsonObject)));
    // The receiver's own signal goes to its own slot, also queued, so a tab click forwarded above
    // reaches sltClickLoginTab one pass later again.
    connect(receiver, SIGNAL(sglClickLoginTab(QJsonObject)), receiver, SLOT(sltClickLoginTab(QJsonObject)),
        Qt::QueuedConnection);
    wire(SIGNAL(sigDoReg(int, QString, QString)), receiver, SIGNAL(sigDoRegResult(int, QString, QString)));
    wire(SIGNAL(sigAfterModfiypassword(QJsonObject)), receiver, SLOT(sltAfterModfiypassword(QJsonObject)));
    wire(SIGNAL(sigUseDirect()), receiver, SIGNAL(sigUseDirect()));
    wire(SIGNAL(sigGovementLogin()), receiver, SIGNAL(sigGovementLogin()));
    // The store's answers that the real plug-in connects to the dialog's signals of the same names.
    for (const char *answer : { "sglAllLoginUserData(QJsonArray)", "sglLoginUserData(QJsonObject)",
             "sglSendQuckLoginUserInfo(QJsonObject)", "sglNullLoginUserData(QString)",
             "sglSendLoginCode(QString,QString,QString)", "sglCheckQuckLoginInfoResult(QJsonObject,bool)" }) {
        // indexOfSignal needs normalized signatures without spaces; any signal not found is added
        // to calls as "missing <signature>", so a test that reads calls sees the gap.
        if (receiver->metaObject()->indexOfSignal(answer) < 0)
            m_calls << QStringLiteral("missing %1").arg(QLatin1String(answer));
    }
}

void FakeLoginhub::wireOperator(QObject *receiver)
{
    // Same receiver: nothing is done. The QPointer becomes null once the receiver is destroyed, so
    // a later receiver is always wired.
    if (m_operatorReceiver == receiver)
        return;
    m_operatorReceiver = receiver;
    wire(SIGNAL(sigHttpNetError(QString)), receiver, SLOT(sltHttpNetError(QString)));
    wire(SIGNAL(sigHttpAuthenticateError()), receiver, SLOT(sltHttpAuthenticateError()));
    wire(SIGNAL(sigHttpConnectError()), receiver, SLOT(sltHttpConnectError()));
    wire(SIGNAL(sighttptimeout()), receiver, SLOT(slthttptimeout()));
}

// The call and the settings are recorded every time; the extra pages and the parent are ignored.
void FakeLoginhub::getLoginWindow(
    const QMap<QString, QVariant> &settings, QList<QWidget *>, QWidget *, QObject *receiver)
{
    m_calls << QStringLiteral("getLoginWindow");
    m_lastSettings = settings;
    // One fake dialog for every window: wired once per receiver.
    if (m_dialogReceiver == receiver)
        return;
    m_dialogReceiver = receiver;
    wireDialog(receiver);
}

void FakeLoginhub::getLoginTickOffWindow(const QMap<QString, QVariant> &settings, QWidget *, QObject *)
{
    m_calls << QStringLiteral("getLoginTickOffWindow");
    m_lastSettings = settings;
}

// The flags go through arg, so a call might be recorded as "LoginProcess(13800000000,1,0)".
void FakeLoginhub::LoginProcess(QString username, QString, int rememberMe, bool issign, QObject *receiver)
{
    // The password is not recorded: a test reads the calls.
    m_calls << QStringLiteral("LoginProcess(%1,%2,%3)").arg(username).arg(rememberMe).arg(issign);
    // The wiring is repeated on every login; UniqueConnection keeps one link per signal and
    // receiver.
    wireOperator(receiver);
    wire(SIGNAL(sigInfoMain(QJsonObject)), receiver, SLOT(sltAutoLoginInfoMain(QJsonObject)));
}

void FakeLoginhub::quckLoginProcess(QString uid, QString token, bool rememberMe, bool issign, QObject *receiver)
{
    // The bools print as numbers, for example "quckLoginProcess(10001,tok,1,0)".
    m_calls << QStringLiteral("quckLoginProcess(%1,%2,%3,%4)").arg(uid, token).arg(rememberMe).arg(issign);
    wireOperator(receiver);
    wire(SIGNAL(sigInfoMain(QJsonObject)), receiver, SLOT(sltAutoLoginInfoMain(QJsonObject)));
}

void FakeLoginhub::endSignal(QString which, QObject *receiver)
{
    m_calls << QStringLiteral("endSignal(%1)").arg(which);
    // Only the info signal to this receiver is cut; "which" is just recorded.
    disconnect(this, SIGNAL(sigInfoMain(QJsonObject)), receiver, SLOT(sltAutoLoginInfoMain(QJsonObject)));
}

void FakeLoginhub::initIM(int imModel, int appId, int accountType, QObject *receiver)
{
    m_calls << QStringLiteral("initIM(%1,%2,%3)").arg(imModel).arg(appId).arg(accountType);
    // Every earlier receiver of sigKickOff is dropped first, so imKickOff reaches only the latest
    // one.
    disconnect(this, SIGNAL(sigKickOff()), nullptr, nullptr);
    wire(SIGNAL(sigKickOff()), receiver, SLOT(sltKickOffline()));
}

void FakeLoginhub::loginIM(QString identifier, QString signature)
{
    m_calls << QStringLiteral("loginIM(%1,%2)").arg(identifier, signature);
}

void FakeLoginhub::loginToken(QString token, QObject *receiver)
{
    m_calls << QStringLiteral("loginToken(%1)").arg(token);
    // As with sigKickOff, only the latest receiver gets tokenAnswer, which sends an empty third
    // argument.
    disconnect(this, SIGNAL(sigLoginToken(bool, QString, QString)), nullptr, nullptr);
    wire(SIGNAL(sigLoginToken(bool, QString, QString)), receiver, SLOT(sltLoginTokenReturn(bool, QString, QString)));
}
