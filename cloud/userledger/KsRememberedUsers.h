#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The remembered users of one database file: who logged in on this machine, newest first,
// each identified by the pair userName and uid (an empty text being a value like any other).
class KsRememberedUsers
{
public:
    explicit KsRememberedUsers(QString dbPath);

    // Creates the folder (0700) and the file (0600) when missing and the table when the file is
    // new or empty; the permissions are set again on every start.
    void open();

    // Every row, newest loginTime first.
    QJsonArray queryAll() const;
    // The rows of exactly this userName and uid.
    QJsonArray query(const QString &userName, const QString &uid) const;

    // Inserts or refreshes the row of record's userName and uid. With keepPassword the row's
    // remembered password and flag stay (a new row gets none); otherwise "password" and
    // "remPassword" are written as given.
    void save(const QJsonObject &record, bool keepPassword);

    // "delete": the rows of userName and uid; "update": forgets the remembered password
    // (see the statements); any other type does nothing.
    void changeRow(const QString &type, const QString &userName, const QString &uid);

    // Sets one of the seven columns of the rows of userName and uid; false (and nothing runs)
    // for any other column name.
    bool updateColumn(const QString &column, const QString &value, const QString &userName, const QString &uid);

    const QString &path() const { return m_dbPath; }

private:
    void insert(const QJsonObject &record, bool keepPassword);
    void refresh(const QJsonObject &record, bool keepPassword);

    QString m_dbPath;
};
