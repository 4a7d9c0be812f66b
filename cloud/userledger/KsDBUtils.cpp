#include "KsDBUtils.h"

#include "KsCommonUtils.h"

#include <QDebug>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const char *const kConnectionName = "KsUserledger";

const char *const kRowColumns[] = { "uid", "userName", "realName", "token", "userAvatar", "loginTime", "remPassword" };

bool prepared(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    if (!query.prepare(statement)) {
        qDebug() << "KsUserledger::prepare" << query.lastError().text();
        return false;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    return true;
}

QJsonObject rowObject(const QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    QJsonObject row;
    for (const char *column : kRowColumns) {
        const QString name = QLatin1String(column);
        const QString text = record.indexOf(name) >= 0 ? query.value(name).toString() : QString();
        row.insert(name, name == QLatin1String("token") ? KsCommonUtils::decodeRememberedPassword(text) : text);
    }
    return row;
}

} // namespace

QSqlDatabase KsDBUtils::getDatabase(const QString &path)
{
    const QString name = QLatin1String(kConnectionName);
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    if (db.isOpen() && db.databaseName() != path)
        db.close();
    if (!db.isOpen()) {
        db.setDatabaseName(path);
        if (!db.open())
            qDebug() << "KsUserledger::getDatabase" << db.lastError().text();
    }
    return db;
}

bool KsDBUtils::execSql(const QString &path, const QString &statement, const QVariantList &values)
{
    QSqlDatabase db = getDatabase(path);
    if (!db.isOpen())
        return false;
    QSqlQuery query(db);
    if (!prepared(query, statement, values))
        return false;
    if (!query.exec()) {
        qDebug() << "KsUserledger::execSql" << query.lastError().text();
        return false;
    }
    return true;
}

QJsonArray KsDBUtils::querySql(const QString &path, const QString &statement, const QVariantList &values)
{
    QJsonArray rows;
    QSqlDatabase db = getDatabase(path);
    if (!db.isOpen())
        return rows;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!prepared(query, statement, values) || !query.exec())
        return rows;
    while (query.next())
        rows.append(rowObject(query));
    return rows;
}
