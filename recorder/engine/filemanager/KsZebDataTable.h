#pragma once

#include <QJsonArray>
#include <QString>
#include <QVariantList>

// The recordings table "ZebData" in one SQLite file. Every statement takes bound values;
// each thread uses a connection of its own.
class KsZebDataTable
{
public:
    explicit KsZebDataTable(const QString &databasePath = QString());

    void setPath(const QString &databasePath);
    QString path() const { return m_path; }

    // Makes the folder and the table when missing.
    bool ensureCreated();

    // True when SQLite finds the file damaged or not a database at all ("file is not a
    // database"); a missing file, a missing table or a busy database are not damage.
    bool isDamaged();

    // Closes this thread's connection and moves the file (and a journal of it) aside as
    // "<name>.corrupt", never over an earlier one. The path of the moved file; empty on failure.
    QString moveAside();

    // Runs a statement; false (and a log line) on failure.
    bool exec(const QString &statement, const QVariantList &values = {});

    // Rows as JSON objects {"id", "path", "duration"} with text values; empty on failure.
    QJsonArray select(const QString &statement, const QVariantList &values = {});

private:
    bool open();
    void closeConnection();
    QString connectionName() const;

    QString m_path;
};
