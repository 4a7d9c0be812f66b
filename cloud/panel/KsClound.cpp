/*
 * Sets up the process's single cloud panel. getInstance creates it once. init, which runs only
 * once, registers resources, loads the translation and fills the host properties. It then gets the
 * network centre from KsNetcore, wires the signals of its HTTP, cloud drive, login and transfer
 * managers to the panel's slots, configures usage-event batching and starts the network monitor.
 * Listeners added with addCallBack are reached through forEachCallBack, which skips QObject
 * listeners that are already destroyed.
 */
#include "KsClound.h"

#include "IKsCloudDriveManager.h"
#include "IKsCloudbase.h"
#include "IKsNetWorkManager.h"
#include "IKsTransferManager.h"
#include "IKsUserActionManager.h"
#include "KsIPC.h"
#include "KsNetMonitor.h"
#include "KsNetcore.h"
#include "KsTimer.h"
#include "KsVersionIni.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <mutex>

// The panel's resources live in this library: nothing else pulls their registration in. (The
// macros must not stand inside a namespace.)
static void initPanelResources()
{
    Q_INIT_RESOURCE(ksclound_translations);
    Q_INIT_RESOURCE(ksclound_images);
    Q_INIT_RESOURCE(ksclound_posters);
}

namespace {

// The login manager's IPC link (port of the current-user messages).
constexpr int kLoginIpcPort = 23333;
// The first network state reaches the panel this long after init.
constexpr int kFirstNetStateMs = 200;
// Until a bucket answer names the user's bucket.
const char kTestBucket[] = "tavotest";

} // namespace

IKsClound *IKsClound::getInstance()
{
    // call_once runs the creation a single time, even when several threads call getInstance
    // together.
    static std::once_flag once;
    static KsClound *panel = nullptr;
    // Never destroyed: callers keep the pointer until the process ends.
    std::call_once(once, [] { panel = new KsClound; });
    return panel;
}

void KsClound::TimerRelease::operator()(KsTimer *timer) const
{
    // Stopping and disconnecting first means a timer that is only scheduled for deletion sends no
    // more signals into the panel. deleteLater waits until control returns to the event loop.
    timer->stop();
    timer->disconnect();
    timer->deleteLater();
}

KsClound::KsClound()
    : m_bucketName(QString::fromLatin1(kTestBucket))
    , m_online(true) // until the first report: a transfer asked for at once is not refused
{
    // Registering under this name lets FileInfo travel in queued connections and in string-based
    // signal signatures.
    qRegisterMetaType<IKsClound::FileInfo>("IKsClound::FileInfo");
    registerLoginStateMetaType();
}

KsClound::~KsClound() = default;

QObject *KsClound::getObject()
{
    return this;
}

void KsClound::addCallBack(ICallBack *callBack)
{
    if (!callBack)
        return;
    // A callback that is a QObject is followed: once it is gone it is skipped, never called.
    QObject *object = dynamic_cast<QObject *>(callBack);
    m_callbacks.append(CallBack { callBack, QPointer<QObject>(object), object != nullptr });
}

void KsClound::forEachCallBack(const std::function<void(ICallBack *)> &f)
{
    // The loop walks a copy, so a callback that registers another listener during the loop does
    // not change the list being iterated.
    const QList<CallBack> callbacks = m_callbacks;
    for (const CallBack &entry : callbacks) {
        if (entry.isObject && !entry.guard)
            continue;
        f(entry.callBack);
    }
}

void KsClound::reserved1() { }
void KsClound::reserved2() { }
void KsClound::reserved3() { }

void KsClound::init(QObject *owner)
{
    qDebug() << "KsClound::init" << owner;
    // Later calls only log and return.
    if (m_initialised)
        return;
    m_initialised = true;
    initPanelResources();

    m_translator = new QTranslator(this);
    // The file comes from the resources registered just above. When loading fails, the panel's
    // strings stay untranslated and init carries on.
    if (m_translator->load(QStringLiteral(":/rc/trans/kscloud_zh_CN.qm")))
        QCoreApplication::installTranslator(m_translator);
    else
        qWarning() << "KsClound::init: no panel translation";
    initHostProperties();

    m_networkManager = KsNetcore::getInst(this);
    m_networkManager->setLanguage(QStringLiteral("zh_CN"));
    // The HTTP and login connect steps return early with a warning when their manager is absent,
    // and the remaining steps still run.
    connectHttpManager();
    connectCloudDriveManager();
    connectLoginManager();
    connectTransferManager();
    initUserActionManager();
    initNetMonitor();
}

void KsClound::initHostProperties()
{
    // The login pages read these; a host program that set them keeps its values.
    const struct
    {
        const char *property;
        QString value;
    } hosts[] = {
        { "cloudHost", getHostFromVersionIni(QStringLiteral("cloudHost")) },
        { "cloudOylaHost", getHostFromVersionIni(QStringLiteral("cloudOylaHost")) },
        { "logincodeUrl", readVersionIniValue(QStringLiteral("logincodeUrl")) },
    };
    for (const auto &host : hosts) {
        // An empty property counts as unset. Example: a host that already set "cloudHost" keeps
        // its value, while an unset "logincodeUrl" gets the value from the version file.
        if (QCoreApplication::instance()->property(host.property).toString().isEmpty())
            QCoreApplication::instance()->setProperty(host.property, host.value);
    }
}

void KsClound::connectHttpManager()
{
    IKsCloudbase *http = m_networkManager->getHttpManager();
    if (!http) {
        qWarning() << "KsClound::init: no HTTP manager (libcloudbase.so)";
        return;
    }
    QObject *object = http->getObject();
    // These connections use string signatures and are checked only at run time. A name that does
    // not match makes Qt warn and leaves the signal unconnected.
    connect(object, SIGNAL(sglHttpRequestFinishWithInfo(QStringMap, QString, QJsonObject, QString)), this,
        SLOT(onHttpRequestFinishWithInfo(QStringMap, QString, QJsonObject, QString)));
    connect(object, SIGNAL(sglHttpAuthenticateError()), this, SLOT(onHttpAuthenticateError()));
    connect(object, SIGNAL(sglHttpRequestErrorWithInfo(QStringMap, QString, int, QString)), this,
        SLOT(onHttpRequestErrorWithInfo(QStringMap, QString, int, QString)));
    connect(object, SIGNAL(sglHttpConnectErrorWithInfo(QStringMap, QString)), this,
        SLOT(onHttpConnectErrorWithInfo(QStringMap, QString)));
    connect(object, SIGNAL(sglhttptimeout()), this, SLOT(onHttpTimeout()));
}

void KsClound::connectCloudDriveManager()
{
    QObject *object = m_networkManager->getCloudDriveManager()->getObject();
    connect(object, SIGNAL(sglHttpAuthenticateError()), this, SLOT(onHttpAuthenticateError()));
    connect(object, SIGNAL(sglHttpConnectError()), this, SLOT(onHttpConnectError()));
    connect(object, SIGNAL(sglhttptimeout()), this, SLOT(onHttpTimeout()));
    connect(object, SIGNAL(sglHttpNetError(QString)), this, SLOT(onHttpNetError(QString)));
    connect(object, SIGNAL(sglCreateFile(bool, QMap<QString, QString>)), this,
        SLOT(onCreateFile(bool, QMap<QString, QString>)));
    connect(object, SIGNAL(sglCreatePanFolder(bool, QMap<QString, QString>)), this,
        SLOT(onCreatePanFolder(bool, QMap<QString, QString>)));
    connect(object, SIGNAL(sglPanFolderInfos(QJsonArray)), this, SLOT(onPanFolderInfos(QJsonArray)));
    connect(object, SIGNAL(sglgetFileAndFolderInfo(QJsonObject, QMap<QString, QString>)), this,
        SLOT(onGetFileAndFolderInfo(QJsonObject, QMap<QString, QString>)));
}

void KsClound::connectLoginManager()
{
    IKsUserledger *login = m_networkManager->getLoginManager();
    if (!login) {
        qWarning() << "KsClound::init: no login manager (libuserledger.so)";
        return;
    }
    // The panel owns the channel; the login manager only watches it and lets go when it goes.
    login->setIPC(new KsIPC(kLoginIpcPort, false, this));
    QObject *object = login->getObject();
    connect(object, SIGNAL(sglInfoMain(QJsonObject)), this, SLOT(onInfoMain(QJsonObject)));
    connect(object, SIGNAL(sglLoginStateChanged(LoginState)), this, SLOT(onLoginStateChanged(LoginState)));
    connect(object, SIGNAL(sglLoginWindowState(bool)), this, SLOT(onLoginWindowState(bool)));
}

void KsClound::connectTransferManager()
{
    QObject *object = m_networkManager->getTransferManager()->getObject();
    connect(object, SIGNAL(signalDownloadStart(bool, QJsonObject)), this, SLOT(onDownloadStart(bool, QJsonObject)));
    connect(
        object, SIGNAL(signalDownloadFinished(bool, QJsonObject)), this, SLOT(onDownloadFinished(bool, QJsonObject)));
    connect(object, SIGNAL(signalDownloadProgress(QJsonObject, int, QString)), this,
        SLOT(onDownloadProgress(QJsonObject, int, QString)));
    connect(object, SIGNAL(signalDownloadQueueEmpty(bool)), this, SLOT(onDownloadQueueEmpty(bool)));
    connect(object, SIGNAL(signalUploadFinished(int, QJsonObject)), this, SLOT(onUploadFinished(int, QJsonObject)));
    connect(object, SIGNAL(signalAvatarData(QPixmap &)), this, SLOT(onAvatarData(QPixmap &)));
}

void KsClound::initUserActionManager()
{
    const QString appKey = readVersionIniValue(QStringLiteral("appKey"));
    const QString appName = readVersionIniValue(QStringLiteral("appName"));
    const QString version = readVersionIniValue(QStringLiteral("version"));
    // toInt gives 0 for a missing or non-numeric value, which is logged below and passed on
    // unchanged.
    const int uploadSize = readVersionIniValue(QStringLiteral("uploadSize")).toInt();
    if (appKey.isEmpty())
        qDebug() << "appKey not found.";
    if (appName.isEmpty())
        qDebug() << "appName not found.";
    if (version.isEmpty())
        qDebug() << "version not found.";
    if (uploadSize == 0)
        qDebug() << "uploadSize is 0.";
    IKsUserActionManager *actions = m_networkManager->getUserActionManager();
    actions->init(appKey, appName, version);
    actions->setUploadSize(uploadSize);
}

void KsClound::initNetMonitor()
{
    m_netMonitor = new KsNetMonitor(this);
    connect(m_netMonitor, SIGNAL(sigInternetChanged(bool)), this, SLOT(onNetWorkStateChanged(bool)));
    // The monitor runs as a thread and reports changes through sigInternetChanged.
    m_netMonitor->start(QThread::InheritPriority);
    // The first state is read directly with checkInternet instead of waiting for a change signal.
    // Until then m_online keeps the true set in the constructor.
    QTimer::singleShot(kFirstNetStateMs, this, [this] { onNetWorkStateChanged(m_netMonitor->checkInternet()); });
}
