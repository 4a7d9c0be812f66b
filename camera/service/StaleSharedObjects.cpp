#include "StaleSharedObjects.h"

#include "SharedNames.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isOurs(const std::string &name, const std::vector<std::string> &prefixes)
{
    const std::string plain = name.rfind("sem.", 0) == 0 ? name.substr(4) : name;
    return std::any_of(
        prefixes.begin(), prefixes.end(), [&](const std::string &prefix) { return plain.rfind(prefix, 0) == 0; });
}

// The file name of a path inside folder, else empty.
std::string nameIn(const std::string &folder, std::string path)
{
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    const std::string start = folder + "/";
    if (path.rfind(start, 0) != 0)
        return std::string();
    return path.substr(start.size());
}

void addMapped(const QString &process, const std::string &folder, std::vector<std::string> *held)
{
    QFile maps(process + QStringLiteral("/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // address perms offset dev inode path: the path is what follows the first '/'.
        const int slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const std::string name = nameIn(folder, line.mid(slash).toStdString());
        if (!name.empty())
            held->push_back(name);
    }
}

void addOpen(const QString &process, const std::string &folder, std::vector<std::string> *held)
{
    const QDir fds(process + QStringLiteral("/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
        if (length <= 0)
            continue;
        const std::string name = nameIn(folder, std::string(target, size_t(length)));
        if (!name.empty())
            held->push_back(name);
    }
}

} // namespace

std::vector<std::string> StaleSharedObjects::heldNames(const std::string &folder)
{
    std::vector<std::string> held;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        entry.toInt(&isPid);
        if (!isPid)
            continue;
        const QString process = proc.filePath(entry);
        addMapped(process, folder, &held);
        addOpen(process, folder, &held);
    }
    return held;
}

std::vector<std::string> StaleSharedObjects::removeUnheld(const std::string &folder)
{
    const std::vector<std::string> prefixes = SharedNames::sessionPrefixes();
    const QDir dir(QString::fromStdString(folder));
    std::vector<std::string> candidates;
    for (const QString &entry : dir.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        const std::string name = QFile::encodeName(entry).toStdString();
        struct stat info
        {
        };
        if (isOurs(name, prefixes) && lstat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)
            && info.st_uid == getuid())
            candidates.push_back(name);
    }
    if (candidates.empty())
        return {};
    const std::vector<std::string> held = heldNames(folder);
    std::vector<std::string> removed;
    for (const std::string &name : candidates) {
        if (std::find(held.begin(), held.end(), name) != held.end())
            continue;
        if (::unlink((folder + "/" + name).c_str()) == 0)
            removed.push_back(name);
    }
    return removed;
}
