// The update window's talk with the cloud and the local update service.
#include "KsUpdateMainPage.h"

#include "IKsNetWorkManager.h"
#include "IKsSoftWareUpdate.h"
#include "IKsSpanlinkManager.h"
#include "KsStopDownloadWidget.h"
#include "KsUpdateData.h"
#include "UpdatePackageGate.h"

#include <QApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QProgressBar>

namespace {

// Codes that select which message sendMsgToServer builds; outside that method they appear only in
// its log line.
enum Code {
    IPC_DOWNLOAD_MAIN = 0,
    IPC_STOPDOWNLOAD = 1,
    IPC_DOWNLOAD_REFERENCE = 3,
    IPC_STOPDOWNLOAD_REFERENCE = 4,
    ICP_CHECK_VERSION = 5,
};

// Used only for logging; a code with no case here is logged as its number, so 2 prints as "2".
QString codeName(int code)
{
    switch (code) {
    case IPC_DOWNLOAD_MAIN:
        return "IPC_DOWNLOAD_MAIN";
    case IPC_STOPDOWNLOAD:
        return "IPC_STOPDOWNLOAD";
    case IPC_DOWNLOAD_REFERENCE:
        return "IPC_DOWNLOAD_REFERENCE";
    case IPC_STOPDOWNLOAD_REFERENCE:
        return "IPC_STOPDOWNLOAD_REFERENCE";
    case ICP_CHECK_VERSION:
        return "ICP_CHECK_VERSION";
    default:
        return QString::number(code);
    }
}

// Reads a property set on the application object. A property that was never set gives an empty
// string, so each caller sees "" rather than an error.
QString appProperty(const char *name)
{
    return qApp->property(name).toString();
}

} // namespace

// A null manager returns before anything is looked up, leaving m_spanlink as it was; with the
// initial null, setParam then takes the service path.
void KsUpdateMainPage::setNetWorkManager(IKsNetWorkManager *networkManager)
{
    m_networkManager = networkManager;
    if (!networkManager)
        return;
    m_spanlink = networkManager->getSpanlinkManager();
    IKsSoftWareUpdate *check = networkManager->getSoftWareUpdate();
    QObject *checkObject = check->getObject();
    // The check object's slot is reached through its interface, so no string lookup can miss it.
    connect(
        this, &KsUpdateMainPage::sglCheckSoftwareVer, checkObject,
        [check](QJsonObject infos) { check->sltCheckSoftwareVersion(infos); }, Qt::DirectConnection);
    // The unique connections keep a second call from delivering each cloud result twice to these
    // slots.
    connect(checkObject, SIGNAL(sigVersionCheckResult(QJsonObject)), this, SLOT(slotVersionCheckResult(QJsonObject)),
        Qt::UniqueConnection);
    connect(
        checkObject, SIGNAL(sigHttpAuthenticateError()), this, SLOT(slotHttpAuthenticateError()), Qt::UniqueConnection);
    connect(checkObject, SIGNAL(sigHttpError()), this, SLOT(slotHttpError()), Qt::UniqueConnection);
}

// Silent runs under "newupdate" close at once. Otherwise the parameters are stored before the
// title is set from them, and the version search starts. m_bNetCheckPending stops a repeated call
// from starting a second network check while the first is unanswered.
void KsUpdateMainPage::setParam(const QJsonObject &command)
{
    Q_UNUSED(command)
    const bool newUpdate = qApp->property("newupdate").toBool();
    m_bNeedUI = qApp->property("autoupdate").toBool();
    if (newUpdate && !m_bNeedUI) {
        qDebug() << "new update: no UI closewindow";
        closeWindow();
        return;
    }
    m_pUpdateData->setParams(QJsonObject { { "projectName", appProperty("projectName") },
        { "productmodel", appProperty("productmodel") }, { "curversion", appProperty("buildversion") },
        { "regeditversion", appProperty("regeditversion") }, { "updatedDate", appProperty("updatedDate") } });
    initStyle();
    initUI();
    // The icon path is relative to the executable's folder; a missing file gives a null pixmap and
    // an empty icon label.
    const QPixmap icon(QCoreApplication::applicationDirPath() + "/" + appProperty("iconpath"));
    m_iconLabel->setPixmap(
        icon.isNull() ? QPixmap() : icon.scaled(px(22), px(22), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // With "en_US" the title is the product model, with any other language the project name.
    m_titleLabel->setText(appProperty("language") == "en_US" ? m_pUpdateData->paramValue("productmodel")
                                                             : m_pUpdateData->paramValue("projectName"));
    m_nShowPos = qApp->property("showpos").toInt();
    showSearchVerFrame();

    if (m_bNetCheckPending)
        return;
    if (!m_spanlink) {
        // Without the network centre nothing can be asked over the internet: the service decides.
        slotResultNetWorkCheck(false, QString());
        return;
    }
    // Pending is set before the request, and the connection is removed when the answer arrives, so
    // each check is handled once.
    m_bNetCheckPending = true;
    connect(m_spanlink->getObject(), SIGNAL(sglResultNetWorkCheck(bool, QString)), this,
        SLOT(slotResultNetWorkCheck(bool, QString)));
    m_spanlink->checkNetWork("ClickedLoginButton", "openUrl");
}

// "autoupdate" is read again here so showWindow sees the current value.
void KsUpdateMainPage::showUI()
{
    m_bNeedUI = qApp->property("autoupdate").toBool();
    showWindow(true);
}

// true means the update host can be reached directly, so the cloud is asked; false hands the
// question to the local service.
void KsUpdateMainPage::slotResultNetWorkCheck(bool bStatus, QString sContent)
{
    Q_UNUSED(sContent)
    if (m_bClosing)
        return;
    m_bNetCheckPending = false;
    if (m_spanlink)
        disconnect(m_spanlink->getObject(), SIGNAL(sglResultNetWorkCheck(bool, QString)), this,
            SLOT(slotResultNetWorkCheck(bool, QString)));
    setSearchNetFromWide(bStatus);
    if (bStatus)
        checkVersionFromWide();
    else
        checkVersionFromInternet();
}

// The wait is armed before the emit: the request runs through a direct connection, and a result
// that comes back at once is dropped by slotVersionCheckResult unless m_wait is already
// DirectCheck.
void KsUpdateMainPage::checkVersionFromWide()
{
    armWait(Wait::DirectCheck);
    emit sglCheckSoftwareVer(QJsonObject { { "host", appProperty("host") },
        { "productmodel", appProperty("productmodel") }, { "buildversion", appProperty("buildversion") } });
}

void KsUpdateMainPage::checkVersionFromInternet()
{
    checkVersionToServer();
}

// Only a failure during the cloud check counts. Falling back arms ServiceCheck, which replaces
// DirectCheck, so any later cloud answer is ignored.
void KsUpdateMainPage::slotHttpError()
{
    if (m_wait != Wait::DirectCheck || m_bClosing)
        return;
    setSearchNetFromWide(false);
    checkVersionFromInternet();
}

// An authentication failure has no fallback to the service: a silent run closes, a visible one
// shows notice page 9.
void KsUpdateMainPage::slotHttpAuthenticateError()
{
    if (m_wait != Wait::DirectCheck || m_bClosing)
        return;
    armWait(Wait::None);
    if (!m_bNeedUI) {
        closeWindow();
        return;
    }
    showNoticePage(9);
}

// Shared by the notice pages: plain title, close allowed, and the window shown without being
// raised.
void KsUpdateMainPage::showNoticePage(int index)
{
    setTitlePicture(false);
    setCloseEnabled(true);
    setPage(index);
    showWindow(false);
}

// The wait is disarmed first so a second result for the same request is ignored. An empty
// "appname" for the main app means there is nothing newer to install.
void KsUpdateMainPage::slotVersionCheckResult(QJsonObject jsonObj)
{
    if (m_wait != Wait::DirectCheck || m_bClosing)
        return;
    armWait(Wait::None);
    // The answer came from the update host: its digests count when that host is https.
    m_pUpdateData->parseVersionReply(jsonObj, KsUpdateData::digestSourceOf(appProperty("host")));
    buildReferenceList(m_pUpdateData->references());
    if (m_searchMovie)
        m_searchMovie->stop();
    if (m_pUpdateData->mainAppValue("appname").isEmpty()) {
        if (m_bNeedUI)
            showNewestFrame(true);
        else
            closeWindow();
        return;
    }
    decideInstall(m_pUpdateData->mainAppValue("version"));
}

// The installed version is recorded with a "V" prefix: a server version "2.1.0" counts as
// installed when "regeditversion" is "V2.1.0". A visible run with "newupdate" non-zero hands the
// update to the app centre instead of downloading itself.
void KsUpdateMainPage::decideInstall(const QString &serverVersion)
{
    const bool installed = m_pUpdateData->paramValue("regeditversion") == "V" + serverVersion;
    if (!m_bNeedUI) {
        if (installed)
            closeWindow();
        else
            downloadApp();
        return;
    }
    if (installed) {
        showNewestFrame(false);
    } else if (qApp->property("newupdate").toInt() != 0) {
        sendAppCentreCommand();
        closeWindow();
    } else {
        showFindNewFrame();
    }
}

// Addressed to the app centre by "from"/"to"/"event" fields, not the "eventid" envelope that
// sendMsgToServer uses.
void KsUpdateMainPage::sendAppCentreCommand()
{
    const QJsonObject command { { "from", "ID_UPDATE" }, { "to", "ID_APP_CENTER" }, { "event", "ID_SOFTWARE_UPDATE" },
        { "property",
            QJsonObject {
                { "softname", appProperty("productmodel") }, { "version", appProperty("regeditversion") } } } };
    sendToServer(command);
}

// The JSON text is Base64-encoded, which is plain ASCII, so Latin-1 conversion keeps every byte;
// slotReceiveIPCMsg undoes the same encoding on incoming messages.
void KsUpdateMainPage::sendToServer(const QJsonObject &message)
{
    m_pIPC->sentInfo(QString::fromLatin1(QJsonDocument(message).toJson(QJsonDocument::Indented).toBase64()));
}

// Each message is wrapped as {"eventid", "property"}. The reference download and reference stop
// send nothing when the download list is empty, and an unknown code sends nothing at all.
void KsUpdateMainPage::sendMsgToServer(int code)
{
    qDebug() << "KsUpdateMainPage::sendMsgToServer" << codeName(code);
    QJsonObject property;
    QString eventId;
    switch (code) {
    case ICP_CHECK_VERSION:
        eventId = "ID_Update_New_Version";
        property = QJsonObject { { "appname", m_pUpdateData->paramValue("productmodel") },
            { "version", m_pUpdateData->paramValue("curversion") } };
        break;
    case IPC_DOWNLOAD_MAIN:
        eventId = "ID_update_To_Server";
        property = KsUpdateData::serviceRequest(m_pUpdateData->mainApp());
        // The whole cloud or service version reply travels with the main request as JSON text
        // under "reference".
        property.insert("reference",
            QString::fromUtf8(QJsonDocument(m_pUpdateData->versionReply()).toJson(QJsonDocument::Indented)));
        break;
    case IPC_DOWNLOAD_REFERENCE: {
        const KsUpdateData::DownloadList list = m_pUpdateData->downloadList();
        if (list.isEmpty())
            return;
        eventId = "ID_update_To_Server";
        property = KsUpdateData::serviceRequest(list.first());
        break;
    }
    case IPC_STOPDOWNLOAD:
        eventId = "ID_Stop_Update_To_Server";
        property = QJsonObject { { "url", m_pUpdateData->mainAppValue("url") },
            { "appname", m_pUpdateData->mainAppValue("appname") } };
        break;
    case IPC_STOPDOWNLOAD_REFERENCE: {
        const KsUpdateData::DownloadList list = m_pUpdateData->downloadList();
        if (list.isEmpty())
            return;
        // The stop request is built for whichever entry is current, found by the name saved when
        // its download began.
        const QJsonObject entry = list.value(m_sCurAppName);
        eventId = "ID_Stop_Update_To_Server";
        property = QJsonObject { { "url", entry.value("url").toString() },
            { "appname", entry.value("appname").toString() } };
        break;
    }
    default:
        return;
    }
    sendToServer(QJsonObject { { "eventid", eventId }, { "property", property } });
}

// Arming before sending lets the answer, which arrives later through slotReceiveIPCMsg, be
// accepted only while this check is current.
void KsUpdateMainPage::checkVersionToServer()
{
    armWait(Wait::ServiceCheck);
    sendMsgToServer(ICP_CHECK_VERSION);
}

// The current name is saved before sending: progress, finish and install events are matched
// against it.
void KsUpdateMainPage::downloadToServer()
{
    m_sCurAppName = m_pUpdateData->mainAppValue("appname");
    sendMsgToServer(IPC_DOWNLOAD_MAIN);
}

void KsUpdateMainPage::downloadReferenceToServer()
{
    const KsUpdateData::DownloadList list = m_pUpdateData->downloadList();
    if (list.isEmpty())
        return;
    m_sCurAppName = list.first().value("appname").toString();
    sendMsgToServer(IPC_DOWNLOAD_REFERENCE);
}

void KsUpdateMainPage::stopDownloadToServer()
{
    sendMsgToServer(IPC_STOPDOWNLOAD);
}

void KsUpdateMainPage::stopDownloadReferenceToServer()
{
    sendMsgToServer(IPC_STOPDOWNLOAD_REFERENCE);
}

// Packages go one at a time: the first entry of the download list while any remain, then the main
// app once the list is empty. After each reference installs, installFinishFromServer removes it
// and calls this again. So with references A and B, the order is A, B, then the main app.
void KsUpdateMainPage::downloadApp()
{
    m_bDownloading = true;
    m_bInstalling = false;
    const KsUpdateData::DownloadList list = m_pUpdateData->downloadList();
    m_bMainApp = list.isEmpty();
    const QJsonObject entry = m_bMainApp ? m_pUpdateData->mainApp() : list.first();
    // The service runs what it fetches: an entry it cannot verify is never handed over.
    const bool allowed = UpdatePackageGate::fromSettings().allows(entry);
    if (allowed) {
        if (m_bMainApp)
            downloadToServer();
        else
            downloadReferenceToServer();
    } else {
        // A refused entry still gets its name recorded, so the failure that follows refers to it.
        m_sCurAppName = entry.value("appname").toString();
    }
    showDowndingFrame(m_bMainApp);
    // A refused package passes through the downloading page to a failed-check page, and no
    // transfer wait is armed because nothing was sent.
    if (!allowed) {
        m_bDownloading = false;
        downloadFinished(false, true);
        return;
    }
    armWait(Wait::Transfer);
}

// The bar is reset so a retry after a failure starts from 0.
void KsUpdateMainPage::slotClickedDownloadNow(bool)
{
    setProgressValue(0);
    downloadApp();
}

// Messages that are not Base64 JSON objects, arrive while closing, or carry an unknown "eventid"
// are dropped.
void KsUpdateMainPage::slotReceiveIPCMsg(QString sReceiveMsg)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromBase64(sReceiveMsg.toUtf8()), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() || m_bClosing)
        return;
    const QJsonObject event = document.object();
    const QString eventId = event.value("eventid").toString();
    if (eventId == "ID_Check_Finish")
        receiveVersionFromServer(event);
    else if (eventId == "ID_Server_Progress")
        downloadProgressFromServer(event);
    else if (eventId == "ID_Server_Finished")
        downloadFinishFromServer(event);
    else if (eventId == "ID_Install_Finish")
        installFinishFromServer(event);
}

// Accepted only for this product and while the service check is armed, or after it ran out
// (m_serviceCheckLate), in which case the answer replaces the error page already shown.
void KsUpdateMainPage::receiveVersionFromServer(const QJsonObject &event)
{
    if (event.value("appname").toString() != m_pUpdateData->paramValue("productmodel"))
        return;
    if (m_wait != Wait::ServiceCheck && !m_serviceCheckLate)
        return;
    if (m_serviceCheckLate)
        qDebug() << "KsUpdateMainPage: the service's version answer came after its bound";
    m_serviceCheckLate = false;
    armWait(Wait::None);
    setCloseEnabled(true);
    if (m_searchMovie)
        m_searchMovie->stop();
    const QString localVersion = m_pUpdateData->paramValue("curversion");
    const QString serverVersion = event.value("version").toString();
    const QString reference = event.value("reference").toString();
    // An unparsable or missing reference yields an empty display name, not a failure.
    const QString displayName = QJsonDocument::fromJson(reference.toUtf8())
                                    .object()
                                    .value("data")
                                    .toObject()
                                    .value("firewarename")
                                    .toString();
    // The main app's URL is left empty because the service itself knows where the package comes
    // from.
    m_pUpdateData->setMainApp(
        QJsonObject { { "url", QString() }, { "appname", event.value("appname").toString() },
            { "displayname", displayName }, { "version", serverVersion }, { "reference", reference } },
        KsUpdateData::digestSourceOf(appProperty("host")));
    buildReferenceList(m_pUpdateData->references());
    // Unlike decideInstall, this test compares the build version with no "V" prefix.
    if (serverVersion == localVersion) {
        if (m_bNeedUI)
            showNoticePage(8);
        else
            closeWindow();
        return;
    }
    decideInstall(serverVersion);
}

void KsUpdateMainPage::downloadProgressFromServer(const QJsonObject &event)
{
    // Only events for the package now downloading count; each one re-arms the transfer bound, so
    // the time limit runs from the last event, not from the start.
    if (event.value("msg").toObject().value("customField_1").toString() != m_sCurAppName || !m_bDownloading)
        return;
    armWait(Wait::Transfer);
    showProgress(event.value("progess").toInt());
}

void KsUpdateMainPage::downloadFinishFromServer(const QJsonObject &event)
{
    // Clearing the flag first makes a repeated finish event for the same package a no-op.
    if (event.value("msg").toObject().value("customField_1").toString() != m_sCurAppName || !m_bDownloading)
        return;
    m_bDownloading = false;
    // The service tells a package whose digest did not match from one it could not fetch.
    downloadFinished(event.value("result").toBool(), event.value("msg").toObject().value("checkFailed").toBool());
}

// The stop dialog goes because a finished download can no longer be stopped. Success re-arms the
// transfer bound for the install. The bar is touched only if the pages were built, since a silent
// run may not have them.
void KsUpdateMainPage::downloadFinished(bool ok, bool checkFailed)
{
    deleteStopDialog();
    if (ok) {
        m_bInstalling = true;
        armWait(Wait::Transfer);
        if (m_uiBuilt) {
            m_percentLabel->setText("100%");
            m_progressBar->setValue(100);
            m_progressBar->repaint();
        }
        showInstallingFrame(m_bMainApp);
        return;
    }
    m_bInstalling = false;
    armWait(Wait::None);
    showDownloadFailedFrame(checkFailed);
    if (!m_bNeedUI)
        closeWindow();
}

// An install result is accepted while downloading too, so it still counts if no download-finished
// event came first; it is dropped after a timeout has cleared both flags. A result of 0 means
// success.
void KsUpdateMainPage::installFinishFromServer(const QJsonObject &event)
{
    if (event.value("appname").toString() != m_sCurAppName || m_sCurAppName.isEmpty()
        || !(m_bInstalling || m_bDownloading))
        return;
    const int result = event.value("result").toInt();
    m_bDownloading = false;
    m_bInstalling = false;
    armWait(Wait::None);
    setCloseEnabled(true);
    if (result != 0) {
        showInstallFailedFrame();
        if (!m_bNeedUI)
            closeWindow();
    } else if (m_bMainApp) {
        m_bMainApp = false;
        showInstallSucessFrame();
        if (!m_bNeedUI)
            closeWindow();
    } else {
        m_pUpdateData->removeDownload(m_sCurAppName);
        downloadApp();
    }
}

// The wait is read and cleared before acting, so a handler that arms a new wait is not undone
// afterwards.
void KsUpdateMainPage::onWaitExpired()
{
    const Wait expired = m_wait;
    m_wait = Wait::None;
    qDebug() << "KsUpdateMainPage::onWaitExpired" << int(expired) << "installing:" << m_bInstalling;
    switch (expired) {
    case Wait::None:
        return;
    case Wait::DirectCheck:
        // A direct check that never ends counts as a failed request: the service is asked.
        m_wait = Wait::DirectCheck;
        slotHttpError();
        return;
    case Wait::ServiceCheck:
        if (m_searchMovie)
            m_searchMovie->stop();
        if (m_bNeedUI) {
            m_serviceCheckLate = true;
            showNoticePage(8);
        } else {
            closeWindow();
        }
        return;
    case Wait::Transfer:
        // A wait that expires after the download finished counts as a failed install; before that,
        // as a failed download.
        if (m_bInstalling) {
            m_bInstalling = false;
            m_bDownloading = false;
            setCloseEnabled(true);
            showInstallFailedFrame();
            if (!m_bNeedUI)
                closeWindow();
        } else {
            m_bDownloading = false;
            downloadFinished(false);
        }
        return;
    }
}

// Only a running main-app download asks for confirmation; the dialog is created once and reused
// until deleteStopDialog removes it. Reference downloads and every other state close directly.
void KsUpdateMainPage::slotClickedCloseBtn(bool)
{
    if (m_bDownloading && m_bMainApp) {
        if (!m_stopDialog) {
            m_stopDialog = new KsStopDownloadWidget(m_secondaryStyle, m_primaryStyle, m_dScale, this);
            connect(
                m_stopDialog, &KsStopDownloadWidget::stopDownload, this, &KsUpdateMainPage::slotClickedStopDownload);
            connect(m_stopDialog, &KsStopDownloadWidget::stopCancel, this, &KsUpdateMainPage::slotClickedStopCancel);
        }
        m_stopDialog->show();
        return;
    }
    closeWindow();
}

void KsUpdateMainPage::slotClickedStopCancel()
{
    if (m_stopDialog)
        m_stopDialog->hide();
}

void KsUpdateMainPage::slotClickedStopDownload()
{
    // Clearing the flag first makes progress and finish events that arrive for the stopped package
    // be ignored.
    m_bDownloading = false;
    deleteStopDialog();
    sendMsgToServer(m_bMainApp ? IPC_STOPDOWNLOAD : IPC_STOPDOWNLOAD_REFERENCE);
    closeWindow();
}

void KsUpdateMainPage::deleteStopDialog()
{
    // The dialog may already have deleted itself on close (the guarded pointer is null then), and
    // it may be the sender of the signal being handled: it goes once control is back in the loop.
    if (m_stopDialog)
        m_stopDialog->deleteLater();
    // Cleared at once so the next close builds a fresh dialog instead of reusing one already
    // queued for deletion.
    m_stopDialog.clear();
}
