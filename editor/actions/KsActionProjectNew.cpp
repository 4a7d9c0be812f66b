/*
 * Replaces the open project with a new one, first offering to save when asking is on and the
 * status says the project is edited. A Yes answer triggers the save action and waits for its
 * actionResult. Only a successful save goes on to createProject, which makes the project, emits
 * actionDone and then releases all sources.
 */
#include "KsActionProjectNew.h"

#include "IKsActionFactory.h"
#include "KsProjectDialogs.h"

#include <QDebug>

KsActionProjectNew::KsActionProjectNew(QObject *parent)
    : KsActionImpl(parent)
{
    setText(tr("ID_FILE_NEW"));
    setShortcut(QKeySequence::New);
}

void KsActionProjectNew::setInfo(int askToSave)
{
    qInfo() << "KsActionProjectNew::setInfo" << askToSave;
    // Any nonzero value turns the question on; zero creates the project at once.
    m_askToSave = askToSave != 0;
}

void KsActionProjectNew::onTriggered()
{
    const IKsActionFactory::ProjectStatus status = factory()->getProjectStatus();
    if (!m_askToSave || !status.edited) {
        createProject();
        return;
    }
    switch (KsProjectDialogs::askToSaveFirst(factory()->getParentWidget())) {
    case KsProjectDialogs::Yes: {
        QAction *save = factory()->getActionProjectSave();
        // Served once: onActionResult disconnects it when the save reports.
        connect(save, SIGNAL(actionResult(bool)), this, SLOT(onActionResult(bool)));
        save->activate(QAction::Trigger);
        break;
    }
    case KsProjectDialogs::No:
        createProject();
        break;
    // Any other answer leaves the project as it is and emits no actionDone.
    default:
        break;
    }
}

void KsActionProjectNew::onActionResult(bool ok)
{
    disconnect(factory()->getActionProjectSave(), SIGNAL(actionResult(bool)), this, SLOT(onActionResult(bool)));
    if (ok)
        createProject();
}

void KsActionProjectNew::createProject()
{
    qInfo() << "KsActionProjectNew::createProject";
    factory()->newProject();
    emit actionDone();
    factory()->toReleaseAllSource();
}
