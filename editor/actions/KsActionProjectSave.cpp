/*
 * Saves the project to its stored path, or to a file chosen in the save dialog when that path is
 * empty. Name, path and the cleared edited mark are set on a copy of the status, which is stored
 * only after the write succeeds; the file then joins the history list. Each return goes through
 * finish, so a waiting New or Open gets its actionResult.
 */
#include "KsActionProjectSave.h"

#include "IKsActionFactory.h"
#include "IKsClound.h"
#include "KsProjectDialogs.h"
#include "KsProjectSave.h"

#include <QDebug>
#include <QFileInfo>

KsActionProjectSave::KsActionProjectSave(QObject *parent)
    : KsActionImpl(parent)
{
    setText(tr("ID_PROJECT_SAVE"));
    setShortcut(QKeySequence::Save);
}

void KsActionProjectSave::onTriggered()
{
    qInfo() << "KsActionProjectSave::onTriggered";
    sendEvent("id_click_editmenu_save");
    IKsActionFactory::ProjectStatus status = factory()->getProjectStatus();
    // Read before the name branch may clear it, so the notice still follows that first save.
    const bool firstSave = status.firstSave;
    if (status.path.isEmpty()) {
        const QString chosen
            = IKsClound::getInstance()->getSaveFileName(factory()->getParentWidget(), tr("ID_PROJECT_SAVE"),
                KsProjectDialogs::documentsPlace(), KsProjectDialogs::fileFilter(), status.name, false, true, false);
        if (chosen.isEmpty()) {
            finish(false);
            return;
        }
        status.name = QFileInfo(chosen).baseName();
        status.path = chosen;
        status.firstSave = false;
    }
    bool written = false;
    KsProjectSave().saveToFile(status.path, &written);
    if (!written) {
        // Nothing changes: the project keeps its name, path and unsaved mark.
        KsProjectDialogs::showFileError(factory()->getParentWidget());
        finish(false);
        return;
    }
    status.edited = false;
    factory()->setProjectStatus(status);
    factory()->addHistoryFiles(status.path);
    if (firstSave)
        KsProjectDialogs::showNotice(factory()->getParentWidget(), tr("ID_SAVE_OK"), tr("ID_SAVE_OK_TIP"));
    finish(true);
}

// actionDone goes out before actionResult, so a listener on the result acts after this action has
// reported done.
void KsActionProjectSave::finish(bool ok)
{
    emit actionDone();
    emit actionResult(ok);
}
