/*
 * Real mode of the fake service: start stops and joins any earlier worker, fills in the script's
 * main package address when the request names none, and launches a worker thread that fetches into
 * a numbered file in a temporary folder. The worker and the owner thread share m_stop, which
 * cancels the transfer through the progress callback; progress goes back through queued calls so
 * signals fire on the owner's thread. When the fetch ends, finishDownload runs on the owner
 * thread, checks the digest and emits ID_Server_Finished; on success install runs the package
 * synchronously, records "V<version>/installed" in system-scope settings and emits
 * ID_Install_Finish.
 */
#include "FakeUpdarroInstaller.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMetaObject>
#include <QProcess>
#include <QSettings>

#include <curl/curl.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Packages are small test scripts: a package that takes longer is stuck.
const int kInstallLimitMs = 60000;

// Context for the progress callback, living on the worker's stack for the whole fetch; lastPercent
// starts at -1 so the first percentage is always reported.
struct Transfer
{
    FakeUpdarroInstaller *owner = nullptr;
    std::atomic<bool> *stop = nullptr;
    std::function<void(int)> progress;
    int lastPercent = -1;
};

size_t writeFile(char *data, size_t size, size_t count, void *user)
{
    // Returns bytes written; a short write makes libcurl end the transfer with an error.
    return std::fwrite(data, size, count, static_cast<FILE *>(user)) * size;
}

int onProgress(void *user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto *transfer = static_cast<Transfer *>(user);
    // A nonzero return makes libcurl abort the transfer, which is how stop and the destructor cut
    // a download short.
    if (transfer->stop->load())
        return 1;
    if (total > 0) {
        // E.g. 512 of 2048 bytes gives 25; only changes are posted, so at most one event per whole
        // percent, and none while the total size is unknown (0).
        const int percent = int(now * 100 / total);
        if (percent != transfer->lastPercent) {
            transfer->lastPercent = percent;
            transfer->progress(percent);
        }
    }
    return 0;
}

bool fetch(const QString &url, const QString &target, Transfer &transfer)
{
    // The file is opened before curl and closed on every path after it, whether or not curl
    // initialised.
    FILE *file = std::fopen(QFile::encodeName(target).constData(), "wb");
    if (!file)
        return false;
    CURL *curl = curl_easy_init();
    bool ok = curl != nullptr;
    if (ok) {
        const QByteArray address = url.toUtf8();
        const char *caFile = std::getenv("TAVO_CA_FILE");
        curl_easy_setopt(curl, CURLOPT_URL, address.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (caFile && *caFile)
            curl_easy_setopt(curl, CURLOPT_CAINFO, caFile);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // With FAILONERROR an HTTP error status fails the transfer instead of writing the error
        // body into the package file.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 60000L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        ok = curl_easy_perform(curl) == CURLE_OK;
        curl_easy_cleanup(curl);
    }
    // The result needs both a successful transfer and a successful close, which flushes the
    // buffered data.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

QString sha256Of(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty digest, which never matches a non-empty expected one, so
    // the check fails.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

FakeUpdarroInstaller::FakeUpdarroInstaller(const QJsonObject &script, QObject *parent)
    : QObject(parent)
    , m_script(script)
{ }

FakeUpdarroInstaller::~FakeUpdarroInstaller()
{
    // Raising m_stop lets onProgress abort a running fetch, so the join does not wait out the
    // transfer timeout.
    m_stop = true;
    joinWorker();
}

void FakeUpdarroInstaller::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void FakeUpdarroInstaller::postEvent(const QJsonObject &event)
{
    // Called from the worker thread; the queued invocation emits the signal on this object's
    // thread.
    QMetaObject::invokeMethod(
        this, [this, event] { emit this->event(event); }, Qt::QueuedConnection);
}

void FakeUpdarroInstaller::start(const QJsonObject &property)
{
    // The previous worker must be joined before m_worker is reassigned: assigning to a joinable
    // std::thread terminates the program.
    m_stop = true;
    joinWorker();
    m_stop = false;
    QJsonObject request = property;
    // The main entry of the service route names no address: the service found the package itself.
    if (request.value("url").toString().isEmpty()) {
        const QJsonObject main = m_script.value("mainPackage").toObject();
        request.insert("url", main.value("url").toString());
        if (main.contains("sha256"))
            request.insert("sha256", main.value("sha256").toString());
    }
    // Only this app name can be cancelled by stop.
    m_current = request.value("appname").toString();
    // Each download gets its own file: package-1, package-2 and so on.
    const QString target = m_dir.path() + QString("/package-%1").arg(++m_count);
    m_worker = std::thread([this, request, target] {
        pthread_setname_np(pthread_self(), "fakeupd-fetch");
        run(request, target);
    });
}

void FakeUpdarroInstaller::stop(const QString &appName)
{
    if (appName == m_current)
        m_stop = true;
}

// Runs on the worker thread, so it takes its arguments by value.
void FakeUpdarroInstaller::run(QJsonObject property, QString target)
{
    const QString appName = property.value("appname").toString();
    Transfer transfer;
    transfer.owner = this;
    transfer.stop = &m_stop;
    transfer.progress = [this, appName](int percent) {
        postEvent(QJsonObject { { "eventid", "ID_Server_Progress" },
            { "msg", QJsonObject { { "customField_1", appName } } }, { "progess", percent }, { "tpye", "download" } });
    };
    const QString url = property.value("url").toString();
    // An empty address skips the fetch, and a stop raised during or right after it counts as
    // failure even when all bytes arrived.
    const bool downloaded = !url.isEmpty() && fetch(url, target, transfer) && !m_stop.load();
    // finishDownload, with its digest check and package run, is queued back onto the owner thread.
    QMetaObject::invokeMethod(
        this, [this, property, target, downloaded] { finishDownload(property, target, downloaded); },
        Qt::QueuedConnection);
}

void FakeUpdarroInstaller::finishDownload(const QJsonObject &property, const QString &target, bool downloaded)
{
    const QString appName = property.value("appname").toString();
    const QString expected = property.value("sha256").toString().toLower();
    // The digest is compared in lower case, as toHex writes it; a request without "sha256" is not
    // checked, and a failed download is never reported as a failed check.
    const bool checkFailed = downloaded && !expected.isEmpty() && sha256Of(target) != expected;
    const bool ok = downloaded && !checkFailed;
    QJsonObject msg { { "customField_1", appName } };
    if (checkFailed)
        msg.insert("checkFailed", true);
    emit event(QJsonObject { { "eventid", "ID_Server_Finished" }, { "msg", msg }, { "result", ok } });
    if (ok)
        install(property, target);
}

void FakeUpdarroInstaller::install(const QJsonObject &property, const QString &target)
{
    const QString appName = property.value("appname").toString();
    // Owner read, write and execute, so the package can be started as a program.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess package;
    package.start(target, QStringList());
    // ran needs the package to finish within the limit and exit normally; a timeout or crash
    // reports -1.
    const bool ran = package.waitForFinished(kInstallLimitMs) && package.exitStatus() == QProcess::NormalExit;
    // A package still running after the limit is asked to end and given two more seconds.
    if (package.state() != QProcess::NotRunning) {
        package.terminate();
        package.waitForFinished(2000);
    }
    const int result = ran ? package.exitCode() : -1;
    // Only exit code 0 records the version as installed.
    if (result == 0) {
        QSettings installed(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", appName);
        installed.setValue("V" + property.value("version").toString() + "/installed", true);
        installed.sync();
    }
    emit event(QJsonObject { { "eventid", "ID_Install_Finish" }, { "appname", appName }, { "result", result } });
}
