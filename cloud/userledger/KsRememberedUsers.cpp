/*
 * Keeps the record of who logged in on this machine in one SQLite table, userLogin, and reaches it
 * through KsDBUtils with bound values. open() must run first to create the folder, the file and
 * the table. save() then inserts or updates depending on the userName–uid pair, and the query
 * methods return rows newest first. The remembered password is stored in the token column and its
 * flag in remPassword.
 */
#include "KsRememberedUsers.h"

#include "KsDBUtils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

// The schema does not make the userName–uid pair unique; save() keeps it unique by querying first.
// The id column only orders rows inserted within the same second.
const char *const kCreateTable = "create table userLogin(id integer primary key autoincrement,uid text,userName "
                                 "text,realName text,userAvatar text,token text,loginTime text,remPassword text)";
// Ties of the same second: the later insert first.
const char *const kOrder = " order by loginTime desc, id desc";

// These are the seven columns updateColumn accepts; id is left out, so it cannot be set through
// updateColumn.
const QStringList &columns()
{
    static const QStringList names
        = { QStringLiteral("uid"), QStringLiteral("userName"), QStringLiteral("realName"), QStringLiteral("userAvatar"),
              QStringLiteral("token"), QStringLiteral("loginTime"), QStringLiteral("remPassword") };
    return names;
}

QString text(const QJsonObject &record, const char *key)
{
    // A missing or non-string value becomes an empty text, which is bound as an empty string, not
    // as NULL.
    return record.value(QLatin1String(key)).toString();
}

} // namespace

KsRememberedUsers::KsRememberedUsers(QString dbPath)
    : m_dbPath(std::move(dbPath))
{ }

void KsRememberedUsers::open()
{
    const QFileInfo info(m_dbPath);
    // mkpath also succeeds when the folder already exists, so this step can run on every start.
    QDir().mkpath(info.absolutePath());
    QFile::setPermissions(info.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // An existing empty file also counts as fresh, so a file created empty just below, or found
    // empty, gets the table.
    const bool fresh = !info.exists() || info.size() == 0;
    // The file is created empty here, and SQLite fills it when the table is made.
    if (!info.exists()) {
        QFile file(m_dbPath);
        if (!file.open(QIODevice::WriteOnly))
            qDebug() << "KsUserledger::initDatabase" << file.errorString();
    }
    QFile::setPermissions(m_dbPath, QFile::ReadOwner | QFile::WriteOwner);
    // The create statement runs only for a fresh file; a file with content is taken to hold the
    // table already.
    if (fresh)
        KsDBUtils::execSql(m_dbPath, QLatin1String(kCreateTable));
}

QJsonArray KsRememberedUsers::queryAll() const
{
    return KsDBUtils::querySql(m_dbPath, QStringLiteral("select * from userLogin") + QLatin1String(kOrder));
}

QJsonArray KsRememberedUsers::query(const QString &userName, const QString &uid) const
{
    return KsDBUtils::querySql(m_dbPath,
        QStringLiteral("select * from userLogin where userName=? and uid=?") + QLatin1String(kOrder),
        { userName, uid });
}

void KsRememberedUsers::save(const QJsonObject &record, bool keepPassword)
{
    // A failed query also reads as empty, which leads to an insert.
    if (query(text(record, "userName"), text(record, "uid")).isEmpty())
        insert(record, keepPassword);
    else
        refresh(record, keepPassword);
}

void KsRememberedUsers::insert(const QJsonObject &record, bool keepPassword)
{
    // With keepPassword, a new row gets no password: an empty token and the flag "0".
    const QString password = keepPassword ? QString() : text(record, "password");
    const QString remPassword = keepPassword ? QStringLiteral("0") : text(record, "remPassword");
    KsDBUtils::execSql(m_dbPath,
        QStringLiteral("insert into userLogin(uid,userName,realName,userAvatar,token,loginTime,remPassword) "
                       "values(?,?,?,?,?,?,?)"),
        { text(record, "uid"), text(record, "userName"), text(record, "realName"), text(record, "userAvatar"), password,
            text(record, "loginTime"), remPassword });
}

void KsRememberedUsers::refresh(const QJsonObject &record, bool keepPassword)
{
    // With keepPassword, token and remPassword stay untouched; only the name, avatar and time
    // change. userName and uid are never changed, since they select the row.
    if (keepPassword) {
        KsDBUtils::execSql(m_dbPath,
            QStringLiteral("update userLogin set realName=?,userAvatar=?,loginTime=? where userName=? and uid=?"),
            { text(record, "realName"), text(record, "userAvatar"), text(record, "loginTime"), text(record, "userName"),
                text(record, "uid") });
        return;
    }
    KsDBUtils::execSql(m_dbPath,
        QStringLiteral("update userLogin set realName=?,userAvatar=?,token=?,loginTime=?,remPassword=? "
                       "where userName=? and uid=?"),
        { text(record, "realName"), text(record, "userAvatar"), text(record, "password"), text(record, "loginTime"),
            text(record, "remPassword"), text(record, "userName"), text(record, "uid") });
}

void KsRememberedUsers::changeRow(const QString &type, const QString &userName, const QString &uid)
{
    // A delete removes every row of the pair.
    if (type == QLatin1String("delete")) {
        KsDBUtils::execSql(
            m_dbPath, QStringLiteral("delete from userLogin where userName=? and uid=?"), { userName, uid });
        return;
    }
    if (type != QLatin1String("update"))
        return;
    // Forgetting empties the token and sets the flag to "0" but keeps the row, so the user stays
    // in the list.
    const QString forget = QStringLiteral("update userLogin set token='',remPassword='0' where ");
    // The rows matched depend on the identifiers given: with both, that pair; with only uid, the
    // rows of that uid whose flag is already "0"; with only userName, every row of that name; with
    // neither, nothing runs.
    if (!userName.isEmpty() && !uid.isEmpty())
        KsDBUtils::execSql(m_dbPath, forget + QStringLiteral("userName=? and uid=?"), { userName, uid });
    else if (!uid.isEmpty())
        KsDBUtils::execSql(m_dbPath, forget + QStringLiteral("uid=? and remPassword=0"), { uid });
    else if (!userName.isEmpty())
        KsDBUtils::execSql(m_dbPath, forget + QStringLiteral("userName=?"), { userName });
}

bool KsRememberedUsers::updateColumn(
    const QString &column, const QString &value, const QString &userName, const QString &uid)
{
    // A column name cannot be bound as a parameter, so it is checked against the fixed list before
    // it is placed in the statement text.
    if (!columns().contains(column)) {
        qDebug() << "KsUserledger::updateLoginUser"
                 << "no such column";
        return false;
    }
    // arg inserts only the checked column name; value, userName and uid are bound.
    return KsDBUtils::execSql(m_dbPath,
        QStringLiteral("update userLogin set %1=? where userName=? and uid=?").arg(column), { value, userName, uid });
}
