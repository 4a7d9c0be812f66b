// userledger_bench: the remembered-users store plug-in (libuserledger.so, loaded by file).
//   With 1000 remembered users: the dialog's user query (sltQueryLoginUser: every row, newest
//   first, passwords decoded) against the sqlite3 program running the same select 100 times in
//   one process (best of 5 alternate rounds each); a login that saves its user (insert and refresh).
//   A login with single sign-on while the connectivity probe's listener has a full backlog (the
//   probe waits its whole 3000 ms): the longest lateness of a 10 ms timer on the GUI thread,
//   against the same probe made on the GUI thread.

#include "IKsSpanlinkManager.h"
#include "IKsUserledger.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QPluginLoader>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int kRows = 1000;
const int kQueries = 100;
const int kSaves = 100;
const int kRounds = 5;
// Same columns as the store's user query, newest login first, with ties broken by id.
const char *const kSelect = "select uid,userName,realName,userAvatar,token,loginTime,remPassword from userLogin "
                            "order by loginTime desc, id desc;";

// A listener whose accept queue is full: a connection attempt waits for its time-out.
class FullBacklogListener
{
public:
    // The socket is bound to port 0, so the kernel picks a free port, which getsockname reads
    // back. With a backlog of 0, the three unaccepted connections below fill the queue, so any
    // later connection attempt hangs until its time-out.
    FullBacklogListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), len);
        ::listen(m_fd, 0);
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        for (int i = 0; i < 3; ++i) {
            // Non-blocking, so each connect returns at once instead of waiting on the queue it is
            // filling.
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(client, reinterpret_cast<sockaddr *>(&addr), len);
            m_clients.push_back(client);
        }
    }
    ~FullBacklogListener()
    {
        for (int client : m_clients)
            ::close(client);
        ::close(m_fd);
    }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::vector<int> m_clients;
};

// The same i always gives the same user, so logging in again refreshes a row instead of adding
// one. The username is zero-padded, for example i = 7 gives "13800000007".
QJsonObject accountLogin(int i)
{
    const QString n = QString::number(i);
    return QJsonObject { { QStringLiteral("uid"), QStringLiteral("u") + n },
        { QStringLiteral("username"), QStringLiteral("1380000") + n.rightJustified(4, QLatin1Char('0')) },
        { QStringLiteral("realname"), QStringLiteral("User ") + n },
        { QStringLiteral("avatar"), QStringLiteral("http://127.0.0.1/avatar/") + n + QStringLiteral(".png") },
        { QStringLiteral("password"), QStringLiteral("cgfZC3DVCMQ=") },
        { QStringLiteral("remPassword"), QStringLiteral("1") },
        { QStringLiteral("loginType"), QStringLiteral("AccountLogin") } };
}

void login(QObject *store, const QJsonObject &info)
{
    // The store lives on this thread, so the slot runs synchronously and the caller's timing
    // covers the whole save.
    QMetaObject::invokeMethod(
        store, "sltgoToCommonLogin", Q_ARG(QString, QStringLiteral("PantouraLoginSelf")), Q_ARG(QJsonObject, info));
}

// Times the whole sqlite3 run, including process start and opening the database. The output is
// read and thrown away.
double sqliteSeconds(const QString &db, int selects)
{
    QString script;
    for (int i = 0; i < selects; ++i)
        script += QLatin1String(kSelect) + QLatin1Char('\n');
    QProcess sqlite;
    QElapsedTimer timer;
    timer.start();
    sqlite.start(QStringLiteral("sqlite3"), { QStringLiteral("-json"), db });
    sqlite.write(script.toUtf8());
    sqlite.closeWriteChannel();
    sqlite.waitForFinished(60000);
    sqlite.readAllStandardOutput();
    return timer.nsecsElapsed() / 1e9;
}

void benchDatabase(QObject *store, const QString &db)
{
    QElapsedTimer timer;
    timer.start();
    // Distinct i from 0 to 999 fills 1000 distinct users.
    for (int i = 0; i < kRows; ++i)
        login(store, accountLogin(i));
    std::printf("fill: %d logins (each saves its user) in %.0f ms\n", kRows, timer.nsecsElapsed() / 1e6);

    // The machine is shared: each figure is the best of several rounds, taken alternately.
    double oursMs = 1e9;
    double referenceMs = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        timer.restart();
        for (int i = 0; i < kQueries; ++i)
            QMetaObject::invokeMethod(store, "sltQueryLoginUser");
        oursMs = std::min(oursMs, timer.nsecsElapsed() / 1e6 / kQueries);
        const double one = sqliteSeconds(db, 1);
        const double many = sqliteSeconds(db, kQueries + 1);
        // Subtracting the one-select run cancels out the startup cost. For example, 0.020 s and
        // 0.120 s give (0.100 × 1000) / 100 = 1.0 ms per select.
        referenceMs = std::min(referenceMs, (many - one) * 1000.0 / kQueries);
    }
    std::printf("sltQueryLoginUser with %d rows: %.2f ms per query (target < 20 ms)\n", kRows, oursMs);
    std::printf("reference: sqlite3 program, the same select %d times in one process: %.2f ms per select\n", kQueries,
        referenceMs);
    std::printf("ratio ours / sqlite3: %.2f (target <= 3)\n", referenceMs > 0 ? oursMs / referenceMs : 0.0);

    // % binds tighter than +, so the index is first + (i × step % 1000). Refresh (0, 7) touches
    // users 0, 7, …, 693, all existing. Insert (1000, 1) gives users 1000 to 1099, all new. The
    // result is the sorted sample at index 50 (median) and index 90 (90th percentile) of 100.
    const auto timedSaves = [store](int first, int step) {
        std::vector<double> ms;
        QElapsedTimer one;
        for (int i = 0; i < kSaves; ++i) {
            one.start();
            login(store, accountLogin(first + i * step % kRows));
            ms.push_back(one.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        return std::make_pair(ms[ms.size() / 2], ms[ms.size() * 9 / 10]);
    };
    const auto refresh = timedSaves(0, 7); // remembered users: refreshed
    const auto insert = timedSaves(kRows, 1); // new users: inserted
    // Each save is one committed transaction: its figure follows the disk, shared with others.
    std::printf("login saving its user with %d+ rows, median (90th percentile): refresh %.2f (%.2f) ms, insert %.2f "
                "(%.2f) ms (target < 10 ms)\n",
        kRows, refresh.first, refresh.second, insert.first, insert.second);
}

// Longest lateness of a 10 ms timer while run() and then the event loop go on for ms.
double longestStallMs(const std::function<void()> &run, int ms)
{
    // Lateness is the gap between ticks minus 10 ms. For example, ticks at 0 and 57 ms give 47 ms.
    // The first gap is measured from the clock's start, and worst starts at 0, so on-time ticks
    // never count below zero.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&]() {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last - 10'000'000);
        last = now;
    });
    // Queued before exec, so run executes inside the loop while the timer runs. Any time run
    // blocks the loop shows up as a late tick.
    QTimer::singleShot(0, run);
    clock.start();
    tick.start(10);
    // Quitting ends this exec, and a later call can start the loop again. This is how the second
    // measurement reuses it.
    QTimer::singleShot(ms, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    return worst / 1e6;
}

void benchImStall(QObject *store, IKsSpanlinkManager *spanlink)
{
    auto *ledger = qobject_cast<IKsUserledger *>(store);
    // Single sign-on makes the next login go through the connectivity probe aimed at the
    // full-backlog listener.
    ledger->showLoginWindow(
        QJsonObject { { QStringLiteral("imSetting"), QJsonObject { { QStringLiteral("singleSignOn"), true } } } }, {},
        nullptr);
    // 3500 ms covers the probe's whole 3000 ms time-out.
    const double ours = longestStallMs([store]() { login(store, accountLogin(1)); }, 3500);
    std::printf(
        "login with single sign-on, probe listener backlog full: longest GUI stall %.1f ms (target < 50 ms)\n", ours);
    // The spanlink plug-in may fail to load. In that case only the reference figure is skipped.
    if (spanlink) {
        const double reference = longestStallMs([spanlink]() { spanlink->checkNetWorkByTcp(3000); }, 3500);
        std::printf("reference: the same probe on the GUI thread: longest stall %.1f ms\n", reference);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // Created first so its port can be written into the probe settings. It stays full until main
    // returns.
    FullBacklogListener stalled;
    // System-scope native settings now live in the temporary directory, so the probe reads the
    // host and port written just below.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.path());
    {
        // Scoped so the settings object is destroyed, and its values written, before the plug-ins
        // load.
        QSettings probe(
            QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("Netcore"));
        probe.setValue(QStringLiteral("probeHost"), QStringLiteral("127.0.0.1"));
        probe.setValue(QStringLiteral("probePort"), int(stalled.port()));
    }
    const QString workDir = dir.filePath(QStringLiteral("work"));
    QDir().mkpath(workDir);
    QFile::link(QStringLiteral(TAVO_FAKE_LOGINHUB), workDir + QStringLiteral("/libloginhub.so"));
    QFile::link(QStringLiteral(TAVO_SPANLINK_PLUGIN), workDir + QStringLiteral("/libspanlink.so"));
    // The database the reference queries is under netcoreDir, at userInfo/userLogin.db.
    app.setProperty("workDir", workDir);
    app.setProperty("netcoreDir", dir.filePath(QStringLiteral("netcore")));

    QObject *store = QPluginLoader(QStringLiteral(TAVO_USERLEDGER_PLUGIN)).instance();
    auto *spanlink
        = qobject_cast<IKsSpanlinkManager *>(QPluginLoader(workDir + QStringLiteral("/libspanlink.so")).instance());
    // The store is required, while spanlink is optional and only feeds the reference stall.
    if (!store) {
        std::fprintf(stderr, "cannot load %s\n", TAVO_USERLEDGER_PLUGIN);
        return 1;
    }
    benchDatabase(store, dir.filePath(QStringLiteral("netcore/userInfo/userLogin.db")));
    benchImStall(store, spanlink);
    delete store;
    return 0;
}
