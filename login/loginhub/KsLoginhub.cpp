/*
 * Implements the login plug-in's entry object. On construction it installs its translations and
 * tries to load the face-login library. The host then asks it for the login window or the
 * logged-in-elsewhere window, for silent logins through one shared KsCloudOperator, and for the
 * instant-messaging link through the KsIM singleton. Results reach the host's receiver through
 * string-based connections, so the receiver must carry the named signals and slots; Qt only warns
 * at connect time when one is missing. Repeated requests rely on UniqueConnection, so one reply is
 * not delivered several times.
 */
#include "KsLoginhub.h"

#include "IKsFacehub.h"
#include "KsCloudOperator.h"
#include "KsCommonLoginDialog.h"
#include "KsCommonLoginTickOffDialog.h"
#include "KsIM.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QPluginLoader>
#include <QScreen>
#include <QTranslator>

namespace {

// Used until the host passes its own numbers through initIM; both are this port's own.
constexpr int defaultImAppId = 1400067321;
constexpr int defaultImAccountType = 812;

// The dialog is raised this many base pixels above the screen centre when the maker's camera
// works, so the face page's picture sits at eye level.
constexpr int faceLiftBase = 40;

// Looked for beside the executable, or in the application's "workDir" folder when that property is
// set.
const char *const faceLibraryName = "libfacehub.so";

// Queued delivery plus UniqueConnection: Qt refuses a second identical connect, so the link exists
// once however often it is requested.
Qt::ConnectionType queuedOnce()
{
    return Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection);
}

} // namespace

KsLoginhub::KsLoginhub(QObject *parent)
    : QObject(parent)
    , m_imAppId(defaultImAppId)
    , m_imAccountType(defaultImAccountType)
{
    // The texts go in first, before any page that could look them up.
    installTexts();
    // Loaded once per plug-in object; every login window made later shares the result.
    initFaceLoginLib();
}

KsLoginhub::~KsLoginhub()
{
    // A window without a parent has no other owner; after the application object is gone (the
    // plug-in is unloaded at exit) no widget may be touched, and the process ends anyway.
    if (QCoreApplication::instance() && m_tickOffWindow && !m_tickOffWindow->parent())
        delete m_tickOffWindow.data();
}

// The pages' texts travel with the plug-in: hosts carry only their own, so without these every
// page would show its keys. A host translator installed later still takes precedence.
void KsLoginhub::installTexts()
{
    // Parented to this object, so it is freed with it. It is installed only when the file loaded,
    // so a failed load leaves the application's translators unchanged.
    m_texts = new QTranslator(this);
    if (m_texts->load(QStringLiteral(":/loginhub/loginhub_zh_CN.qm")))
        QCoreApplication::installTranslator(m_texts);
    else
        qWarning() << "KsLoginhub::installTexts"
                   << "no :/loginhub/loginhub_zh_CN.qm; the pages show their keys";
}

void KsLoginhub::initFaceLoginLib()
{
    QString folder = QCoreApplication::applicationDirPath();
    // A non-empty "workDir" property on the application replaces the executable's folder.
    const QString workDir = QCoreApplication::instance()->property("workDir").toString();
    if (!workDir.isEmpty())
        folder = workDir;
    QPluginLoader loader(folder + QLatin1Char('/') + QLatin1String(faceLibraryName));
    QObject *instance = loader.instance();
    // Without the library, m_facehub stays null and the dialogs are built without face login. The
    // error text only goes to the debug log.
    if (!instance) {
        qDebug() << "KsLoginhub::initFaceLoginLib" << faceLibraryName << loader.errorString();
        return;
    }
    // The library stays loaded for the life of the process; the loader itself is not kept.
    m_facehub = qobject_cast<IKsFacehub *>(instance);
}

QObject *KsLoginhub::getObject()
{
    // The host reaches the signals and slots by name through this QObject.
    return this;
}

void KsLoginhub::getLoginWindow(
    const QMap<QString, QVariant> &settings, QList<QWidget *> extraPages, QWidget *parent, QObject *receiver)
{
    // The scale comes from "scalefactor"; the same settings then go to the dialog's initWidget.
    const double scale = settings.value(QStringLiteral("scalefactor")).toDouble();
    auto *dialog = new KsCommonLoginDialog(scale, extraPages, m_facehub, parent);
    // Only the newest dialog is remembered; an earlier one is not closed here.
    m_loginWindow = dialog;
    // The connections are made before initWidget, so nothing the dialog emits while building its
    // pages is lost. Queued delivery holds those signals until the event loop runs.
    connectLoginWindow(dialog, receiver);
    dialog->initWidget(settings);
    // Pops one override cursor from the application's stack once the window is built.
    QGuiApplication::restoreOverrideCursor();

    // The lift applies only when face login loaded and the application's "brenuCameraDeviceState"
    // property is true. Otherwise the dialog keeps the position it already had.
    if (m_facehub && QCoreApplication::instance()->property("brenuCameraDeviceState").toBool()) {
        const QRect screen = QGuiApplication::screens().first()->geometry();
        // Example: a 1920 × 1080 screen, an 800 × 600 dialog and scale 1 give (560, 200), 40
        // pixels above the centred 240.
        dialog->move((screen.width() - dialog->width()) / 2,
            (screen.height() - dialog->height()) / 2 - int(faceLiftBase * scale));
    }
    dialog->show();
    dialog->activateWindow();
}

// Every connection is queued, so dialog and receiver reach each other through the event loop,
// never inside the emitter's call. A SIGNAL-to-SIGNAL pair relays the dialog's signal as the
// receiver's own. These links end when the dialog is deleted.
void KsLoginhub::connectLoginWindow(KsCommonLoginDialog *dialog, QObject *receiver)
{
    const auto q = Qt::QueuedConnection;
    connect(dialog, SIGNAL(sglClickLoginTab(QJsonObject)), receiver, SIGNAL(sglClickLoginTab(QJsonObject)), q);
    connect(dialog, SIGNAL(siggoToCommonLogin(QString, QJsonObject)), receiver,
        SLOT(sltgoToCommonLogin(QString, QJsonObject)), q);
    connect(dialog, SIGNAL(sglLoginWindowState(bool)), receiver, SIGNAL(sglLoginWindowState(bool)), q);
    connect(dialog, SIGNAL(sglLoginWindowState(bool)), receiver, SLOT(sltLoginWindowState(bool)), q);
    connect(dialog, SIGNAL(sglQueryQuckLoginUser()), receiver, SLOT(sltQueryQuckLoginUser()), q);
    connect(dialog, SIGNAL(sglQueryLoginUser()), receiver, SLOT(sltQueryLoginUser()), q);
    // Answers from the receiver flow back into the dialog's signals, from where its pages take
    // them.
    connect(receiver, SIGNAL(sglAllLoginUserData(QJsonArray)), dialog, SIGNAL(sglAllLoginUserData(QJsonArray)), q);
    connect(receiver, SIGNAL(sglLoginUserData(QJsonObject)), dialog, SIGNAL(sglLoginUserData(QJsonObject)), q);
    connect(dialog, SIGNAL(sglGetQuckLoginUserInfo()), receiver, SLOT(sltGetQuckLoginUserInfo()), q);
    connect(receiver, SIGNAL(sglSendQuckLoginUserInfo(QJsonObject)), dialog,
        SIGNAL(sglSendQuckLoginUserInfo(QJsonObject)), q);
    connect(dialog, SIGNAL(sglDeleteLoginUser(QJsonObject)), receiver, SLOT(sltDeleteLoginUser(QJsonObject)), q);
    connect(receiver, SIGNAL(sglNullLoginUserData(QString)), dialog, SIGNAL(sglNullLoginUserData(QString)), q);
    connect(dialog, SIGNAL(sglGeneratorLoginCode()), receiver, SLOT(sltGeneratorLoginCode()), q);
    connect(receiver, SIGNAL(sglSendLoginCode(QString, QString, QString)), dialog,
        SIGNAL(sglSendLoginCode(QString, QString, QString)), q);
    connect(dialog, SIGNAL(sglCheckQuckLoginInfo(QString)), receiver, SLOT(sltCheckQuckLoginInfo(QString)), q);
    connect(receiver, SIGNAL(sglCheckQuckLoginInfoResult(QJsonObject, bool)), dialog,
        SIGNAL(sglCheckQuckLoginInfoResult(QJsonObject, bool)), q);
    // The receiver's own hop: made once however often the window opens.
    connect(
        receiver, SIGNAL(sglClickLoginTab(QJsonObject)), receiver, SLOT(sltClickLoginTab(QJsonObject)), queuedOnce());
    // The dialog's registration result is relayed under another name, sigDoRegResult.
    connect(
        dialog, SIGNAL(sigDoReg(int, QString, QString)), receiver, SIGNAL(sigDoRegResult(int, QString, QString)), q);
    connect(
        dialog, SIGNAL(sigAfterModfiypassword(QJsonObject)), receiver, SLOT(sltAfterModfiypassword(QJsonObject)), q);
    connect(dialog, SIGNAL(sigUseDirect()), receiver, SIGNAL(sigUseDirect()), q);
    connect(dialog, SIGNAL(sigGovementLogin()), receiver, SIGNAL(sigGovementLogin()), q);
    connect(dialog, SIGNAL(sigInfoMain(QJsonObject)), receiver, SIGNAL(sglInfoMain(QJsonObject)), q);
}

void KsLoginhub::closeLoginWindow()
{
    // Without a live dialog, as after it closed and deleted itself, nothing happens.
    if (!m_loginWindow)
        return;
    m_loginWindow->close();
    // Cleared at once, so a second call finds nothing to close.
    m_loginWindow.clear();
}

void KsLoginhub::getLoginTickOffWindow(const QMap<QString, QVariant> &settings, QWidget *parent, QObject *receiver)
{
    const double scale = settings.value(QStringLiteral("scalefactor")).toDouble();
    // The window is made once and reused. The settings, scale and receiver of later calls are
    // ignored, and only the first receiver is connected.
    if (!m_tickOffWindow) {
        m_tickOffWindow = new KsCommonLoginTickOffDialog(scale, parent);
        // An automatic connection, unlike the login window's queued ones.
        connect(m_tickOffWindow, SIGNAL(sigGoToLoginAgain()), receiver, SLOT(sltGoToLoginAgain()));
        m_tickOffWindow->initWidget(settings);
    }
    m_tickOffWindow->show();
    // Focus and activation bring the reused window forward even when it is already shown.
    m_tickOffWindow->setFocus(Qt::OtherFocusReason);
    m_tickOffWindow->activateWindow();
}

void KsLoginhub::initLoginOperator(QObject *receiver)
{
    // The operator is made once, so its error signals go only to the receiver of the first call.
    if (m_operator)
        return;
    // Parented to this object, so it lives as long as the plug-in object.
    m_operator = new KsCloudOperator(this);
    connect(m_operator, SIGNAL(sigHttpNetError(QString)), receiver, SLOT(sltHttpNetError(QString)));
    connect(m_operator, SIGNAL(sigHttpAuthenticateError()), receiver, SLOT(sltHttpAuthenticateError()));
    connect(m_operator, SIGNAL(sigHttpConnectError()), receiver, SLOT(sltHttpConnectError()));
    connect(m_operator, SIGNAL(sighttptimeout()), receiver, SLOT(slthttptimeout()));
}

void KsLoginhub::LoginProcess(QString username, QString password, int rememberMe, bool issign, QObject *receiver)
{
    initLoginOperator(receiver);
    // Once per receiver: repeated silent logins must not deliver one reply several times.
    connect(m_operator, SIGNAL(sigInfoMain(QJsonObject)), receiver, SLOT(sltAutoLoginInfoMain(QJsonObject)),
        Qt::UniqueConnection);
    // The reply arrives later as sigInfoMain and is delivered to sltAutoLoginInfoMain.
    m_operator->loginProcess(username, password, rememberMe, issign);
}

void KsLoginhub::quckLoginProcess(QString uid, QString token, bool rememberMe, bool issign, QObject *receiver)
{
    initLoginOperator(receiver);
    connect(m_operator, SIGNAL(sigInfoMain(QJsonObject)), receiver, SLOT(sltAutoLoginInfoMain(QJsonObject)),
        Qt::UniqueConnection);
    // Follows the same path as LoginProcess, with a user id and token in place of the password.
    m_operator->quckLoginProcess(uid, token, rememberMe, issign);
}

void KsLoginhub::endSignal(QString which, QObject *receiver)
{
    // Only the two silent-login names are handled; any other name does nothing.
    if (which != QLatin1String("quckLoginProcess") && which != QLatin1String("LoginProcess"))
        return;
    if (!m_operator)
        return;
    // Undoes the sigInfoMain link made by LoginProcess or quckLoginProcess, so the next silent
    // login connects afresh. Other operator links stay.
    disconnect(m_operator, SIGNAL(sigInfoMain(QJsonObject)), receiver, SLOT(sltAutoLoginInfoMain(QJsonObject)));
}

void KsLoginhub::loginToken(QString token, QObject *receiver)
{
    // The token is a credential: the line says that a token login starts, never which.
    qDebug() << "KsLoginhub::loginToken"
             << "loginToken:";
    initLoginOperator(receiver);
    // Unique, so repeated token logins to one receiver yield one answer each. endSignal does not
    // remove this link.
    connect(m_operator, SIGNAL(sglLoginTokenReturn(bool, QString, QString)), receiver,
        SLOT(sltLoginTokenReturn(bool, QString, QString)), Qt::UniqueConnection);
    m_operator->loginToken(token);
}

void KsLoginhub::initIM(int imModel, int appId, int accountType, QObject *receiver)
{
    KsIM *im = KsIM::getInstance();
    // Unique, so calling initIM again does not double the kick-offline notice; logoutIM removes
    // it.
    connect(im, SIGNAL(sigKickOffline()), receiver, SLOT(sltKickOffline()), Qt::UniqueConnection);
    // The ids are kept for loginIM; until this runs, the defaults above are used.
    m_imAppId = appId;
    m_imAccountType = accountType;
    // The log path and model are set before initIM starts the link.
    im->setLogPath(QCoreApplication::instance()->property("imLog").toString());
    im->setIMModel(imModel);
    im->initIM();
}

void KsLoginhub::uninitIM()
{
    KsIM::getInstance()->uninitIM();
}

void KsLoginhub::loginIM(QString identifier, QString signature)
{
    // Uses the ids stored by initIM, or the defaults when initIM has not run.
    KsIM::getInstance()->login(m_imAppId, identifier, m_imAccountType, signature);
}

void KsLoginhub::logoutIM(QObject *receiver)
{
    KsIM *im = KsIM::getInstance();
    // Disconnected before logout, so this receiver gets no kick-offline notice once it has logged
    // out; the next initIM connects it again.
    disconnect(im, SIGNAL(sigKickOffline()), receiver, SLOT(sltKickOffline()));
    im->logout();
}
