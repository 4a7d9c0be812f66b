#include "KsZebDataTable.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {

const char kCreateStatement[]
    = "create table if not exists ZebData(id integer primary key autoincrement,path text,duration integer)";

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
    // A connection may be used only by the thread that made it.
    return QStringLiteral("TavoZebData-%1").arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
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
