/*
 * Runs parameterised SQL on the remembered-users SQLite file through one named connection, and
 * turns select results into JSON rows with seven fixed columns. getDatabase is called for every
 * statement, so the connection follows whichever path the caller passes. querySql looks up column
 * positions once, then builds one object per row and decodes the token column.
 */
#include "KsDBUtils.h"

#include "KsCommonUtils.h"

#include <QDebug>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <array>

namespace {

const char *const kConnectionName = "KsUserledger";

// These are the seven keys every row object carries, in this order; kTokenColumn must stay the
// index of "token" in this list.
const char *const kRowColumns[] = { "uid", "userName", "realName", "token", "userAvatar", "loginTime", "remPassword" };
const std::size_t kTokenColumn = 3;

// Binds the values by position, in list order, to the statement's ? placeholders; a failed prepare
// is logged and stops the statement before any value is bound.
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

const std::array<QString, 7> &rowKeys()
{
    // Built once on the first call, so the QString keys are not rebuilt for every row.
    static const std::array<QString, 7> keys = [] {
        std::array<QString, 7> names;
        for (std::size_t i = 0; i < names.size(); ++i)
            names[i] = QLatin1String(kRowColumns[i]);
        return names;
    }();
    return keys;
}

// Where each row column sits in the result (-1: absent), looked up once per select.
std::array<int, 7> columnIndexes(const QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    std::array<int, 7> indexes {};
    for (std::size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = record.indexOf(rowKeys()[i]);
    return indexes;
}

QJsonObject rowObject(const QSqlQuery &query, const std::array<int, 7> &indexes)
{
    QJsonObject row;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        // A column missing from the result still appears in the object, as an empty text.
        const QString text = indexes[i] >= 0 ? query.value(indexes[i]).toString() : QString();
        // The token column is decoded; for example, a stored "ywi=" comes back as "ab".
        row.insert(rowKeys()[i], i == kTokenColumn ? KsCommonUtils::decodeRememberedPassword(text) : text);
    }
    return row;
}

} // namespace

QSqlDatabase KsDBUtils::getDatabase(const QString &path)
{
    const QString name = QLatin1String(kConnectionName);
    // database(name, false) fetches the existing connection without opening it, so the path check
    // below decides whether it is opened.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // Only one file is open on this connection at a time: a different path closes the old file
    // first.
    if (db.isOpen() && db.databaseName() != path)
        db.close();
    if (!db.isOpen()) {
        db.setDatabaseName(path);
        // A failed open is only logged; callers notice it through isOpen().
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
    QSqlDatabase db = getDatabase(path);
    if (!db.isOpen())
        return QJsonArray();
    QSqlQuery query(db);
    // The loop below makes a single pass over the rows, so a forward-only query is enough.
    query.setForwardOnly(true);
    // Unlike in execSql, a failed exec is not logged here; it returns the same empty array as a
    // select that matches nothing.
    if (!prepared(query, statement, values) || !query.exec())
        return QJsonArray();
    const std::array<int, 7> indexes = columnIndexes(query);
    QJsonArray rows;
    while (query.next())
        rows.append(rowObject(query, indexes));
    return rows;
}
