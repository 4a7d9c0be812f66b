/*
 * Builds each dialog on the stack with texts translated under the "KsProjectDialogs" context and
 * runs it with exec. Every call therefore blocks until the user closes the dialog.
 */
#include "KsProjectDialogs.h"

#include "KsMissingSources.h"
#include "KsTipDialog.h"
#include "KsTipOnlyDialog.h"

#include <QCoreApplication>

namespace KsProjectDialogs {
namespace {

QString text(const char *key)
{
    return QCoreApplication::translate("KsProjectDialogs", key);
}

} // namespace

int askToSaveFirst(QWidget *parent)
{
    KsTipDialog tip(parent);
    tip.setInfo(text("ID_CHANGE_TO_SAVE"), text("ID_YES"), text("ID_NO"), text("ID_CANCEL"), true);
    // The value from exec is passed back unmapped; callers compare it with Answer.
    return tip.exec();
}

void showFileError(QWidget *parent)
{
    KsTipDialog tip(parent);
    tip.setInfo(text("ID_FILE_ERROR"), text("ID_OK"), false);
    tip.exec();
}

void showMissingFiles(QWidget *parent, const QStringList &paths)
{
    // The paths go into the translated text through arg, one native path per line.
    showNotice(parent, text("ID_SOURCE_MISSING"), text("ID_SOURCE_MISSING_TIP").arg(KsMissingSources::lines(paths)));
}

void showNotice(QWidget *parent, const QString &title, const QString &tip)
{
    KsTipOnlyDialog notice(parent);
    notice.setInfo(title, tip);
    notice.exec();
}

QString fileFilter()
{
    return QStringLiteral("Project Files(*.kswk)");
}

QString documentsPlace()
{
    // This is the key itself, returned untranslated.
    return QStringLiteral("ID_MY_DOCUMENTS");
}

} // namespace KsProjectDialogs
