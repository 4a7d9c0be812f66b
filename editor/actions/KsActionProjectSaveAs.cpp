/*
 * Writes the project to a newly chosen file and adds that file to the history, leaving the project
 * status, its path and edited mark, unchanged. A cancelled dialog writes nothing. actionDone is
 * emitted on every path but actionResult never is, so nothing waiting on a save is served by this
 * action.
 */
#include "KsActionProjectSaveAs.h"

#include "IKsActionFactory.h"
#include "IKsClound.h"
#include "KsProjectDialogs.h"
#include "KsProjectSave.h"

#include <QDebug>

KsActionProjectSaveAs::KsActionProjectSaveAs(QObject *parent)
    : KsActionImpl(parent)
{
    setText(tr("ID_PROJECT_SAVE_AS"));
    setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S"), QKeySequence::PortableText));
}

void KsActionProjectSaveAs::onTriggered()
{
    qInfo() << "KsActionProjectSaveAs::onTriggered";
    sendEvent("id_click_editmenu_saveas");
    const QString chosen = IKsClound::getInstance()->getSaveFileName(factory()->getParentWidget(),
        tr("ID_PROJECT_SAVE_AS"), KsProjectDialogs::documentsPlace(), KsProjectDialogs::fileFilter(),
        factory()->getProjectStatus().name, false, true, false);
    if (!chosen.isEmpty()) {
        bool written = false;
        KsProjectSave().saveToFile(chosen, &written);
        if (written) {
            factory()->addHistoryFiles(chosen);
            KsProjectDialogs::showNotice(factory()->getParentWidget(), tr("ID_SAVE_AS_OK"), tr("ID_SAVE_AS_OK_TIP"));
        } else {
            KsProjectDialogs::showFileError(factory()->getParentWidget());
        }
    }
    emit actionDone();
}
