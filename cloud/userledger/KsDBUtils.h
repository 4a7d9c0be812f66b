#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QVariantList>

class QSqlDatabase;

// The statements of the remembered-users database. They run on a connection of the store's
// own name, opened once per database file: the default connection belongs to whoever else in
// the host process uses SQL. Every value travels as a bound parameter.
class KsDBUtils : public QObject
{
    Q_OBJECT
public:
    // The store's connection, opened on path (reopened only when the path changes).
    static QSqlDatabase getDatabase(const QString &path);
    // Runs one statement; false when the database does not open or the statement fails.
    static bool execSql(const QString &path, const QString &statement, const QVariantList &values = {});
    // Runs one select; its rows as objects of the texts of their columns ("token" decoded), in
    // the order of the result. Empty when the database does not open or nothing matches.
    static QJsonArray querySql(const QString &path, const QString &statement, const QVariantList &values = {});
};
