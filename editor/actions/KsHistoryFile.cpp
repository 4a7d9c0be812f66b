/*
 * Keeps a recent-files list in a JSON file that is read whole and rewritten whole on each change.
 * add creates the file when it is missing, moves an existing path or inserts a new one at the
 * front with a time-of-day stamp, trims the list and writes it through QSaveFile. paths reads the
 * same document back. The clock is process-wide state that setClock replaces for every instance at
 * once.
 */
#include "KsHistoryFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// A function-local static, so the one clock every KsHistoryFile shares exists on first use; it
// stays empty until setClock gives one.
KsHistoryFile::Clock &historyClock()
{
    static KsHistoryFile::Clock current;
    return current;
}

QString now()
{
    // An empty std::function tests false, so the real time is used; the format turns 14:03:07.250
    // into "140307250".
    const QTime time = historyClock() ? historyClock()() : QTime::currentTime();
    return time.toString(QStringLiteral("hhmmsszzz"));
}

bool writeDocument(const QString &path, const QJsonObject &root)
{
    QSaveFile file(path);
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // A failed open or a short write returns before commit, so QSaveFile discards its temporary
    // file and the old history stays in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size()) {
        qWarning() << "KsHistoryFile"
                   << "write failed:" << path << file.errorString();
        return false;
    }
    return file.commit();
}

// The parsed document, or false when the file cannot be read or is not valid JSON.
bool readDocument(const QString &path, QJsonDocument &document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error {};
    document = QJsonDocument::fromJson(file.readAll(), &error);
    qInfo() << "KsHistoryFile" << path << error.errorString();
    // On a parse error add writes nothing, so a malformed file is left as it is rather than
    // replaced by an empty list.
    return error.error == QJsonParseError::NoError;
}

} // namespace

KsHistoryFile::KsHistoryFile(QString path)
    : m_path(std::move(path))
{ }

void KsHistoryFile::setClock(Clock clock)
{
    historyClock() = std::move(clock);
}

bool KsHistoryFile::createEmpty() const
{
    // The result of mkpath is not checked; if the directory cannot be made, writeDocument fails
    // and logs it.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    return writeDocument(m_path, QJsonObject { { QStringLiteral("history"), QJsonArray() } });
}

bool KsHistoryFile::add(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    // A missing file is first written as {"history": []}, so the read below has something to
    // parse.
    if (!QFileInfo::exists(m_path) && !createEmpty())
        return false;
    QJsonDocument document;
    if (!readDocument(m_path, document))
        return false;
    QJsonArray history = document.object().value(QStringLiteral("history")).toArray();
    QJsonObject entry { { QStringLiteral("path"), native }, { QStringLiteral("timestamp"), now() } };
    bool moved = false;
    // Paths are compared in native-separator form and case-sensitively; only the first match is
    // removed.
    for (int i = 0; i < history.size(); ++i) {
        if (history.at(i).toObject().value(QStringLiteral("path")).toString() == native) {
            history.removeAt(i);
            moved = true;
            break;
        }
    }
    // With 10 entries and a new path, the prepend makes 11 and removeLast drops the oldest; a path
    // that was already listed is only moved, so the size stays the same.
    history.prepend(entry);
    // A list edited by hand beyond the limit loses one entry per add, as it always has.
    if (!moved && history.size() > kMaxEntries)
        history.removeLast();
    qInfo() << "KsHistoryFile::add" << history;
    return writeDocument(m_path, QJsonObject { { QStringLiteral("history"), history } });
}

QStringList KsHistoryFile::paths() const
{
    QJsonDocument document;
    if (!readDocument(m_path, document))
        return {};
    QStringList list;
    for (const QJsonValue &entry : document.object().value(QStringLiteral("history")).toArray())
        list << entry.toObject().value(QStringLiteral("path")).toString();
    qInfo() << "KsHistoryFile::paths" << list;
    return list;
}

// QFile::remove also gives false when the file does not exist.
bool KsHistoryFile::clear()
{
    return QFile::remove(m_path);
}
