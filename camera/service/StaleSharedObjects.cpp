/*
 * Deletes files in a shared-memory folder whose names start with one of the session prefixes, and
 * returns their names. Before unlinking, it checks that each file is a regular file owned by the
 * current user.
 */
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
    // Named semaphores appear in the folder with a "sem." prefix, which is stripped before
    // matching. For example, "sem.X" is matched as "X".
    const std::string plain = name.rfind("sem.", 0) == 0 ? name.substr(4) : name;
    return std::any_of(
        prefixes.begin(), prefixes.end(), [&](const std::string &prefix) { return plain.rfind(prefix, 0) == 0; });
}

} // namespace

std::vector<std::string> StaleSharedObjects::removeLeftBehind(const std::string &folder)
{
    const std::vector<std::string> prefixes = SharedNames::sessionPrefixes();
    const QDir dir(QString::fromStdString(folder));
    std::vector<std::string> removed;
    for (const QString &entry : dir.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        const std::string name = QFile::encodeName(entry).toStdString();
        struct stat info
        {
        };
        // lstat does not follow links, so a symbolic link fails S_ISREG and is kept. A name whose
        // unlink fails is left out of the result.
        if (isOurs(name, prefixes) && lstat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)
            && info.st_uid == getuid() && ::unlink((folder + "/" + name).c_str()) == 0)
            removed.push_back(name);
    }
    return removed;
}
