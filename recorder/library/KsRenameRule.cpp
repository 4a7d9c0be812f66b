#include "KsRenameRule.h"

#include "KsLineEdit.h"
#include "KsNameValidator.h"

#include <QFileInfo>
#include <QObject>

QString KsRenameRule::refusal(const QString &newName, const QString &oldPath, const QStringList &otherNames)
{
    const QString suffix = QStringLiteral(".") + QFileInfo(oldPath).suffix();
    // The suffix is never edited: a name without it did not come from the name editor.
    if (!newName.endsWith(suffix))
        return QObject::tr("ID_NAME_INVALID_CHAR");
    const QString base = newName.left(newName.size() - suffix.size());
    if (base.isEmpty())
        return QObject::tr("ID_NAME_EMPTY");
    if (!KsNameValidator::isAllowedName(base))
        return QObject::tr("ID_NAME_INVALID_CHAR");
    if (KsLineEdit::localByteCount(newName) > kMaxNameBytes)
        return QObject::tr("ID_NAME_MAX_LEN");
    // Two rows of one list must never read alike, whatever folder each file is in; a name that
    // differs only in case reads alike too.
    for (const QString &other : otherNames) {
        if (other.compare(newName, Qt::CaseInsensitive) == 0)
            return QObject::tr("ID_NAME_TAKEN");
    }
    return QString();
}
