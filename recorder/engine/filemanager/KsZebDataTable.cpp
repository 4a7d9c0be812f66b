#include "KsZebDataTable.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

const char kCreateStatement[]
    = "create table if not exists ZebData(id integer primary key autoincrement,path text,duration integer)";

// SQLite's primary result codes for a file that is no database or a damaged one.
const int kSqliteCorrupt = 11;
const int kSqliteNotADatabase = 26;

bool isDamageError(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // Extended codes keep the primary code in their low byte.
    return ok && ((code & 0xff) == kSqliteCorrupt || (code & 0xff) == kSqliteNotADatabase);
}

// The calling thread's connection name; the connection goes when the thread ends, so that
// threads that came and went leave no open database behind.
struct ThreadConnection
{
    ThreadConnection()
        : name(QStringLiteral("TavoZebData-%1").arg(++s_threads))
    { }
    ~ThreadConnection()
    {
        if (QSqlDatabase::contains(name))
            QSqlDatabase::removeDatabase(name);
    }
    ThreadConnection(const ThreadConnection &) = delete;
    ThreadConnection &operator=(const ThreadConnection &) = delete;

    static std::atomic<quint64> s_threads;
    const QString name;
};

std::atomic<quint64> ThreadConnection::s_threads { 0 };

bool prepareAndRun(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    if (!query.prepare(statement))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

} // namespace

KsZebDataTable::KsZebDataTable(const QString &databasePath)
    : m_path(databasePath)
{ }

void KsZebDataTable::setPath(const QString &databasePath)
{
    m_path = databasePath;
}

QString KsZebDataTable::connectionName() const
{
    // A connection may be used only by the thread that made it. Not named by the thread's id:
    // a thread started after another ended may get its id, and with it the ended thread's
    // connection, which it may not use (the file would go unlisted).
    thread_local const ThreadConnection connection;
    return connection.name;
}

bool KsZebDataTable::open()
{
    const QString name = connectionName();
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    if (db.databaseName() != m_path) {
        db.close();
        db.setDatabaseName(m_path);
    }
    if (db.isOpen())
        return true;
    if (!db.open()) {
        qInfo() << "KsZebDataTable::open" << m_path << db.lastError().text();
        return false;
    }
    return true;
}

void KsZebDataTable::closeConnection()
{
    const QString name = connectionName();
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase::database(name, false).close();
}

bool KsZebDataTable::isDamaged()
{
    if (!QFileInfo::exists(m_path) || !open())
        return false;
    QSqlQuery query(QSqlDatabase::database(connectionName(), false));
    // The header is read by the first statement; quick_check then walks every page.
    if (!prepareAndRun(query, QStringLiteral("pragma quick_check"), {})) {
        const QSqlError error = query.lastError();
        qInfo() << "KsZebDataTable::isDamaged" << m_path << error.nativeErrorCode() << error.text();
        return isDamageError(error);
    }
    const QString verdict = query.next() ? query.value(0).toString() : QString();
    if (verdict == QLatin1String("ok"))
        return false;
    qInfo() << "KsZebDataTable::isDamaged" << m_path << verdict;
    return true;
}

QString KsZebDataTable::moveAside()
{
    closeConnection();
    QString target = m_path + QStringLiteral(".corrupt");
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QStringLiteral("%1.%2.corrupt").arg(m_path).arg(n);
    if (!QFile::rename(m_path, target)) {
        qWarning() << "KsZebDataTable::moveAside"
                   << "cannot move" << m_path << "to" << target;
        return QString();
    }
    // A journal left beside the old file would be played into the new one.
    const QString suffix = target.mid(m_path.size());
    for (const char *journal : { "-journal", "-wal", "-shm" }) {
        const QString file = m_path + QLatin1String(journal);
        if (QFileInfo::exists(file) && !QFile::rename(file, file + suffix))
            QFile::remove(file);
    }
    qWarning() << "KsZebDataTable::moveAside" << m_path << "moved to" << target;
    return target;
}

bool KsZebDataTable::ensureCreated()
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        qInfo() << "KsZebDataTable::ensureCreated"
                << "cannot make the folder of" << m_path;
        return false;
    }
    return exec(QString::fromLatin1(kCreateStatement));
}

bool KsZebDataTable::exec(const QString &statement, const QVariantList &values)
{
    if (!open())
        return false;
    QSqlQuery query(QSqlDatabase::database(connectionName(), false));
    if (!prepareAndRun(query, statement, values)) {
        qInfo() << "KsZebDataTable::exec" << statement << query.lastError().text();
        return false;
    }
    qInfo() << statement << " exec.";
    return true;
}

QJsonArray KsZebDataTable::select(const QString &statement, const QVariantList &values)
{
    QJsonArray rows;
    if (!open())
        return rows;
    QSqlQuery query(QSqlDatabase::database(connectionName(), false));
    if (!prepareAndRun(query, statement, values)) {
        qInfo() << "KsZebDataTable::select" << statement << query.lastError().text();
        return rows;
    }
    while (query.next()) {
        QJsonObject row;
        row.insert(QStringLiteral("id"), query.value(0).toString());
        row.insert(QStringLiteral("path"), query.value(1).toString());
        row.insert(QStringLiteral("duration"), query.value(2).toString());
        rows.append(row);
    }
    return rows;
}
