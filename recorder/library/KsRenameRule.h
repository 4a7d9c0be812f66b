#pragma once

#include <QString>
#include <QStringList>

// Whether a recording may take a new file name, and if not, the words that say why.
class KsRenameRule
{
public:
    // The most bytes a whole file name (suffix included) may take in the local encoding.
    static constexpr int kMaxNameBytes = 22;

    // newName: the new file name with its suffix; oldPath: the file's path now; otherNames:
    // the file names of the other recordings in the list. Empty when the name may be taken.
    static QString refusal(const QString &newName, const QString &oldPath, const QStringList &otherNames);
};
