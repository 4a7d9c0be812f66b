// curlgate_bench: the HTTP-by-curl plug-in against the fakecloud program on 127.0.0.1.
//   1000 sequential signed getByCurl GETs (requests per second, resident growth from request 100
//   to 1100) against the curl command line fetching the same pre-signed URLs in one process over
//   one kept-alive connection.

#include "BenchSupport.h"
#include "IKsCurlgateManager.h"
#include "KsCloudKeys.h"
#include "KsCloudSign.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPluginLoader>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Loads the HTTP-by-curl plug-in from the program's folder and times 1000 signed GETs through
// getByCurl against a fakecloud server, after 100 unmeasured warm-up requests. Each call is handed
// a Receiver, which declares the signals the plug-in relays. Receiver counts answers and errors
// through connections to its own signals. The same URLs, signed with the same "phpclient" key, are
// then fetched by one curl process as the reference. The run succeeds only when all 1100 requests
// were answered and none failed.
const int kSequential = 1000;
const int kWarmup = 100;

// Stands for the request facade: declares the relayed signals and counts the outcomes.
class Receiver : public QObject
{
    Q_OBJECT
public:
    // Receiver connects its own finish and error signals to its counters, so whatever the plug-in
    // emits on it is counted without a separate slot object.
    Receiver()
    {
        connect(this, &Receiver::sglHttpRequestFinish, this, [this] { ++answers; });
        connect(this, &Receiver::sglHttpRequestError, this, [this] { ++failures; });
    }
    int answers = 0;
    int failures = 0;

signals:
    void sglHttpRequestFinish(QString, QJsonObject, QString);
    void sglHttpRequestError(QString, int, QString);
    // Only the finish and error signals are counted; the other signals are declared for the
    // plug-in to relay to and are not counted.
    void sglHttpAuthenticateError();
    void sglHttpConnectError();
    void sglhttptimeout();
    void sglHttpRequestErrorWithInfo(QStringMap, QString, int, QString);
    void sglHttpConnectErrorWithInfo(QStringMap, QString);
    void sglHttpAuthenticateErrorWithInfo(QStringMap, QString, int, QString);
    void sglhttptimeoutWithInfo(QStringMap, QString);
};

// Lets the TAVO_SYSTEM_SETTINGS variable redirect the system-scope QSettings folder; when it is
// unset, the default path stays.
void applySystemSettingsFolder()
{
    const QByteArray folder = qgetenv("TAVO_SYSTEM_SETTINGS");
    if (!folder.isEmpty())
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, QFile::decodeName(folder));
}

QString startServer(QProcess &server, const QTemporaryDir &dir)
{
    // The key is registered under "phpclient", which is the name the curl reference signs with
    // below.
    const QJsonObject keys { { "session", QJsonObject { { "phpclient", KsCloudKeys::phpClientKey() } } } };
    const QJsonObject script { { "keys", keys },
        { "routes",
            QJsonArray { QJsonObject {
                { "method", "GET" }, { "path", "/api/bench" }, { "json", QJsonObject { { "success", true } } } } } } };
    return BenchSupport::startFakeCloud(server, dir.path(), script);
}

// curl over one connection for every URL; requests per second, or 0 when curl fails.
double curlRate(const QString &base, const QTemporaryDir &dir)
{
    // One url/output pair per request in a config file lets a single curl process fetch all 1000
    // URLs over one connection.
    QFile config(dir.filePath("curl.cfg"));
    if (!config.open(QIODevice::WriteOnly))
        return 0;
    const QString key = KsCloudKeys::phpClientKey();
    for (int i = 0; i < kSequential; ++i) {
        const QString url
            = base + "api/bench" + buildQuery(signWithSessionKey({ { "n", QString::number(i) } }, "phpclient", key));
        config.write(QString("url = \"%1\"\noutput = \"/dev/null\"\n").arg(url).toUtf8());
    }
    config.close();
    QProcess curl;
    QElapsedTimer timer;
    // Started after the config is written, so only curl's own fetching is timed.
    timer.start();
    curl.start("curl", { "--silent", "--fail", "--config", config.fileName() });
    // A failed request, through --fail, or a run over 120 s reports the rate as 0.
    if (!curl.waitForFinished(120000) || curl.exitCode() != 0)
        return 0;
    return kSequential / (timer.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    applySystemSettingsFolder();
    // Turns off debug-level records so printing them does not weigh on the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QTemporaryDir dir;
    QProcess server;
    const QString base = startServer(server, dir);
    if (base.isEmpty()) {
        std::fprintf(stderr, "curlgate_bench: the fakecloud program did not start\n");
        return 1;
    }
    // Points the plug-in's cloud host at the fake server through version.ini in the folder used as
    // workDir.
    QFile ini(dir.filePath("version.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write(QString("[versionInformation]\ncloudHost=%1\n").arg(base).toUtf8());
    ini.close();
    app.setProperty("workDir", dir.path());

    QPluginLoader loader(QCoreApplication::applicationDirPath() + "/libcurlgate.so");
    auto *curlgate = qobject_cast<IKsCurlgateManager *>(loader.instance());
    if (!curlgate) {
        std::fprintf(stderr, "curlgate_bench: %s\n", qPrintable(loader.errorString()));
        return 1;
    }
    Receiver receiver;
    long rssAtWarmup = 0;
    QElapsedTimer timer;
    for (int i = 0; i < kWarmup + kSequential; ++i) {
        // Resident size and the timer are taken as request 100 starts, so the rate and growth
        // cover exactly the last 1000 requests.
        if (i == kWarmup) {
            rssAtWarmup = BenchSupport::residentKb();
            timer.start();
        }
        // Returns after the answer was emitted.
        curlgate->getByCurl({ { "n", QString::number(i) } }, "api/bench", "", InterfaceCommon, &receiver);
    }
    // No waiting is needed between requests, because each getByCurl call returns only after its
    // outcome.
    const double oursRate = kSequential / (timer.nsecsElapsed() / 1e9);
    const long rssGrowth = BenchSupport::residentKb() - rssAtWarmup;
    const double curl = curlRate(base, dir);

    // The answered and failed counts include the 100 warm-up requests, so a clean run shows 1100
    // answered.
    std::printf("sequential getByCurl GETs: %d, %.0f requests/s, answered %d, failed %d\n", kSequential, oursRate,
        receiver.answers, receiver.failures);
    std::printf(
        "resident growth from request %d to %d: %ld KiB (target < 2048)\n", kWarmup, kWarmup + kSequential, rssGrowth);
    if (curl > 0)
        std::printf("curl, same pre-signed URLs on one connection: %.0f requests/s; ours/curl %.2f (target >= 0.2)\n",
            curl, oursRate / curl);
    else
        std::printf("curl reference failed\n");

    server.terminate();
    server.waitForFinished(5000);
    // Requires every one of the 1100 requests, warm-up included, to have answered with no failure.
    return receiver.failures == 0 && receiver.answers == kWarmup + kSequential ? 0 : 1;
}

#include "main.moc"
