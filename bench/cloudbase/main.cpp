// cloudbase_bench: the cloud request plug-in against the fakecloud program on 127.0.0.1.
//   1000 sequential signed GETs (requests per second, resident growth from request 100 to 1100),
//   signing time for 20 parameters, curl fetching the same pre-signed URLs over one kept-alive
//   connection as the reference, and 1000 asynchronous GETs at once (answers, peak threads, time).

#include "BenchSupport.h"
#include "IKsCloudbase.h"
#include "KsCloudKeys.h"
#include "KsCloudSign.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPluginLoader>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Loads the cloud request plug-in from the program's folder and measures it against a fakecloud
// server started in a temporary folder. First come 100 unmeasured signed GETs, then 1000 timed
// ones, each waiting for its answer. Next come curl's rate over the same pre-signed URLs, the
// signing cost, and a 1 GiB upload compared with curl -F. Last, 1000 asynchronous GETs are issued
// together. Counter receives the facade's signals, and main resets its counts between phases. The
// process exits with 0 only when every asynchronous request got exactly one answer.
const int kSequential = 1000;
const int kWarmup = 100;
const int kAsyn = 1000;

// Counts the facade's answers and errors.
class Counter : public QObject
{
    Q_OBJECT
public:
    int answers = 0;
    int failures = 0;
public slots:
    // Any finished request counts once, whatever its payload.
    void onAnswer(QStringMap, QString, QJsonObject, QString) { ++answers; }
    void onFailure() { ++failures; }
    // Only records which api failed and with what code, for the upload message; the count is kept
    // by onFailure on the same signal.
    void onError(QString api, int code, QString) { lastError = api + " " + QString::number(code); }

public:
    QString lastError;
};

// Lets the TAVO_SYSTEM_SETTINGS variable redirect the system-scope QSettings folder; when it is
// unset, the default path stays.
void applySystemSettingsFolder()
{
    const QByteArray folder = qgetenv("TAVO_SYSTEM_SETTINGS");
    if (!folder.isEmpty())
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, QFile::decodeName(folder));
}

// Polls done while running the event loop in slices of up to 5 ms, so signals from the plug-in can
// arrive. Returns false once more than limitMs has passed without done becoming true.
bool waitUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// The fake server holds the session key under "pcclient", which is the name the signing code below
// uses. The upload route skips authentication.
QString startServer(QProcess &server, const QTemporaryDir &dir)
{
    QJsonObject keys { { "session", QJsonObject { { "pcclient", KsCloudKeys::commonKey() } } } };
    QJsonObject script { { "keys", keys },
        { "routes",
            QJsonArray { QJsonObject { { "method", "GET" }, { "path", "/api/bench" },
                             { "json", QJsonObject { { "success", true } } } },
                QJsonObject { { "method", "POST" }, { "path", "/api/upload" }, { "auth", false } } } } };
    return BenchSupport::startFakeCloud(server, dir.path(), script);
}

// Builds 20 parameters, some with non-ASCII characters, and signs and encodes them 20000 times.
// The result is the average per round in microseconds.
double signingMicroseconds()
{
    QStringMap params;
    for (int i = 0; i < 20; ++i)
        params.insert(QString("key%1").arg(i), QString("value %1 ~ é").arg(i));
    const QString key = KsCloudKeys::commonKey();
    const int rounds = 20000;
    QElapsedTimer timer;
    timer.start();
    int sink = 0;
    for (int i = 0; i < rounds; ++i)
        sink += buildQuery(signWithSessionKey(params, "pcclient", key)).size();
    const double us = timer.nsecsElapsed() / 1000.0 / rounds;
    // Summing the query lengths makes every round's result used; an empty sum reports 0.
    return sink > 0 ? us : 0;
}

// curl over one connection for every URL; requests per second, or 0 when curl fails.
double curlRate(const QString &base, const QTemporaryDir &dir)
{
    // Writes one url/output pair per request into a curl config file, so a single curl process
    // fetches all 1000 URLs and can reuse one connection.
    QFile config(dir.filePath("curl.cfg"));
    if (!config.open(QIODevice::WriteOnly))
        return 0;
    const QString key = KsCloudKeys::commonKey();
    for (int i = 0; i < kSequential; ++i) {
        const QString url
            = base + "api/bench" + buildQuery(signWithSessionKey({ { "n", QString::number(i) } }, "pcclient", key));
        config.write(QString("url = \"%1\"\noutput = \"/dev/null\"\n").arg(url).toUtf8());
    }
    config.close();
    QProcess curl;
    QElapsedTimer timer;
    // The timer starts after the config is written, so only curl's fetching is measured.
    timer.start();
    curl.start("curl", { "--silent", "--fail", "--config", config.fileName() });
    // --fail turns an HTTP error into a non-zero exit, which reports the rate as 0, as does
    // running past 120 s.
    if (!curl.waitForFinished(120000) || curl.exitCode() != 0)
        return 0;
    return kSequential / (timer.nsecsElapsed() / 1e9);
}

// Uploads one sparse file of kUploadBytes through postWithFile, then with curl -F; prints both.
void benchUpload(IKsCloudbase *cloud, Counter &counter, const QString &base, const QTemporaryDir &dir)
{
    // resize on a fresh file makes a 1 GiB file without writing its contents, so creating it costs
    // almost nothing.
    const qint64 kUploadBytes = 1ll << 30;
    QFile file(dir.filePath("upload.bin"));
    if (!file.open(QIODevice::WriteOnly) || !file.resize(kUploadBytes)) {
        std::printf("upload: cannot make the sparse file\n");
        return;
    }
    file.close();
    // Cleared so the wait below ends on this upload's own outcome.
    counter.answers = counter.failures = 0;
    const long rssBefore = BenchSupport::residentKb();
    long rssPeak = rssBefore;
    QElapsedTimer timer;
    timer.start();
    cloud->postWithFile({ { "title", "bench" } }, { { "video", file.fileName() } }, "api/upload", "", InterfaceCommon);
    const bool done = waitUntil(
        [&] {
            // Resident size is sampled at every poll, so rssPeak is the highest value seen while
            // the upload runs.
            rssPeak = std::max(rssPeak, BenchSupport::residentKb());
            return counter.answers + counter.failures > 0;
        },
        300000);
    // Throughput in decimal MB/s; for example, 1 GiB (1073741824 bytes) in 5 s gives about 215.
    const double ours = kUploadBytes / (timer.nsecsElapsed() / 1e9) / 1e6;
    // A timeout prints "no answer"; an error or timeout signal prints "failed" together with the
    // last recorded error.
    if (!done || counter.answers != 1) {
        std::printf("upload: %s %s\n", done ? "failed" : "no answer", qPrintable(counter.lastError));
        return;
    }
    QProcess curl;
    timer.restart();
    curl.start("curl",
        { "--silent", "--fail", "-o", "/dev/null", "-F", "title=bench", "-F", "video=@" + file.fileName(),
            base + "api/upload" });
    const bool curlOk = curl.waitForFinished(300000) && curl.exitCode() == 0;
    const double reference = kUploadBytes / (timer.nsecsElapsed() / 1e9) / 1e6;
    std::printf("upload of 1 GiB through postWithFile: %.0f MB/s (target >= 100), resident growth %ld KiB "
                "(target < 32768)\n",
        ours, rssPeak - rssBefore);
    if (curlOk)
        std::printf(
            "curl -F of the same file: %.0f MB/s; ours/curl %.2f (target >= 0.3)\n", reference, ours / reference);
    else
        std::printf("curl -F reference failed\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    applySystemSettingsFolder();
    // The request records would fill the terminal; the figures are without them.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QTemporaryDir dir;
    QProcess server;
    const QString base = startServer(server, dir);
    if (base.isEmpty()) {
        std::fprintf(stderr, "cloudbase_bench: the fakecloud program did not start\n");
        return 1;
    }
    // Gives the plug-in a version.ini pointing its cloud host at the fake server, inside the
    // folder set as workDir before the plug-in is loaded.
    QFile ini(dir.filePath("version.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write(QString("[versionInformation]\ncloudHost=%1\n").arg(base).toUtf8());
    ini.close();
    app.setProperty("workDir", dir.path());

    QPluginLoader loader(QCoreApplication::applicationDirPath() + "/libcloudbase.so");
    // A missing library, or a root object that is not an IKsCloudbase, leaves cloud null and ends
    // the run with the loader's message.
    auto *cloud = qobject_cast<IKsCloudbase *>(loader.instance());
    if (!cloud) {
        std::fprintf(stderr, "cloudbase_bench: %s\n", qPrintable(loader.errorString()));
        return 1;
    }
    Counter counter;
    // String-based connections are checked only at run time. A signature that does not match the
    // plug-in's signals makes connect fail, and the counts would then stay at zero.
    QObject::connect(cloud->getObject(),
        SIGNAL(sglHttpRequestFinishWithInfo(QStringMap, QString, QJsonObject, QString)), &counter,
        SLOT(onAnswer(QStringMap, QString, QJsonObject, QString)));
    QObject::connect(
        cloud->getObject(), SIGNAL(sglHttpRequestError(QString, int, QString)), &counter, SLOT(onFailure()));
    QObject::connect(cloud->getObject(), SIGNAL(sglhttptimeout()), &counter, SLOT(onFailure()));
    QObject::connect(cloud->getObject(), SIGNAL(sglHttpRequestError(QString, int, QString)), &counter,
        SLOT(onError(QString, int, QString)));
    QObject::connect(cloud->getObject(), SIGNAL(sglHttpAuthenticateError()), &counter, SLOT(onFailure()));

    // Sequential: one request, its answer, the next.
    long rssAtWarmup = 0;
    QElapsedTimer timer;
    for (int i = 0; i < kWarmup + kSequential; ++i) {
        // The first 100 requests warm up; resident size and the timer are taken as request 100
        // starts, so exactly 1000 requests are timed.
        if (i == kWarmup) {
            rssAtWarmup = BenchSupport::residentKb();
            timer.start();
        }
        // Each request waits for one more outcome than before it was sent, so the run never has
        // two requests in flight.
        const int before = counter.answers + counter.failures;
        cloud->get({ { "n", QString::number(i) } }, "api/bench", "", InterfaceCommon);
        if (!waitUntil([&] { return counter.answers + counter.failures > before; }, 10000)) {
            std::fprintf(stderr, "cloudbase_bench: no answer to request %d\n", i);
            return 1;
        }
    }
    const double oursRate = kSequential / (timer.nsecsElapsed() / 1e9);
    const long rssGrowth = BenchSupport::residentKb() - rssAtWarmup;
    // Kept now because benchUpload and the asynchronous phase reset the counters.
    const int sequentialFailures = counter.failures;
    const double curl = curlRate(base, dir);
    const double signUs = signingMicroseconds();

    benchUpload(cloud, counter, base, dir);

    // Asynchronous: all at once.
    cloud->setParams({ { "asynchronous", true } });
    counter.answers = counter.failures = 0;
    const int threadsBefore = BenchSupport::threadCount();
    int peakThreads = threadsBefore;
    timer.restart();
    for (int i = 0; i < kAsyn; ++i)
        cloud->get({ { "n", QString::number(i) } }, "api/bench", "", InterfaceCommon);
    const bool allAnswered = waitUntil(
        [&] {
            // Thread count is sampled while answers come in, giving the peak number of threads the
            // asynchronous requests used.
            peakThreads = std::max(peakThreads, BenchSupport::threadCount());
            return counter.answers + counter.failures >= kAsyn;
        },
        30000);
    const double asynSeconds = timer.nsecsElapsed() / 1e9;
    // A short extra spin of the event loop, so answers arriving after the count was reached still
    // get counted.
    QTimer::singleShot(200, &app, &QCoreApplication::quit);
    app.exec(); // late duplicates would arrive here
    const int asynAnswers = counter.answers;
    const int asynFailures = counter.failures;

    std::printf("sequential signed GETs (debug records off): %d, %.0f requests/s (target >= 400), failures %d\n",
        kSequential, oursRate, sequentialFailures);
    std::printf("signing 20 parameters: %.1f us\n", signUs);
    std::printf(
        "resident growth from request %d to %d: %ld KiB (target < 4096)\n", kWarmup, kWarmup + kSequential, rssGrowth);
    if (curl > 0)
        std::printf("curl, same pre-signed URLs on one connection: %.0f requests/s; ours/curl %.2f (target >= 0.1)\n",
            curl, oursRate / curl);
    else
        std::printf("curl reference failed\n");
    std::printf(
        "asynchronous GETs at once: %d, answered %d, failed %d, %s; peak threads %d (+%d); %.2f s (target <= 3)\n",
        kAsyn, asynAnswers, asynFailures, allAnswered ? "complete" : "INCOMPLETE", peakThreads,
        peakThreads - threadsBefore, asynSeconds);

    // Deletes the plug-in's root object before the server is stopped.
    delete loader.instance();
    server.terminate();
    server.waitForFinished(5000);
    // Late duplicates push asynAnswers above 1000, and that also gives exit code 1.
    return allAnswered && asynAnswers == kAsyn ? 0 : 1;
}

#include "main.moc"
