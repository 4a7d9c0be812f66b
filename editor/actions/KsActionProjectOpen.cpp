#include "KsActionProjectOpen.h"

#include "IKsClound.h"
#include "IKsCompClip.h"
#include "IKsCompTitle.h"
#include "IKsCompTrack.h"
#include "IKsNleProject.h"
#include "IKsSelection.h"
#include "KsMissingSources.h"
#include "KsProgressDlg.h"
#include "KsProjectDialogs.h"
#include "KsProjectOpen.h"

#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace {

// The suffix, after the last dot, of the editor's autosave files.
bool isAutoSaveFile(const QString &path)
{
    return QFileInfo(path).suffix().endsWith(QLatin1String("autosave"));
}

} // namespace

KsActionProjectOpen::KsActionProjectOpen(QObject *parent)
    : KsActionImpl(parent)
{
    setText(tr("ID_FILE_OPEN"));
    setShortcut(QKeySequence::Open);
}

KsActionProjectOpen::~KsActionProjectOpen()
{
    delete m_progress.data(); // null when its parent widget took it along
}

void KsActionProjectOpen::setInfo(const QString &path)
{
    qInfo() << "KsActionProjectOpen::setInfo" << path;
    m_path = path;
    m_pathGiven = !path.isEmpty();
}

void KsActionProjectOpen::onTriggered()
{
    qInfo() << "KsActionProjectOpen::onTriggered";
    const IKsActionFactory::ProjectStatus status = factory()->getProjectStatus();
    if (!status.edited) {
        onActionResult(true);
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
        onActionResult(true);
        break;
    default:
        break;
    }
}

void KsActionProjectOpen::onActionResult(bool ok)
{
    qInfo() << "KsActionProjectOpen::onActionResult" << ok;
    disconnect(factory()->getActionProjectSave(), SIGNAL(actionResult(bool)), this, SLOT(onActionResult(bool)));
    if (!ok)
        return;
    if (!m_pathGiven) {
        QString filter;
        const QStringList chosen
            = IKsClound::getInstance()->getOpenFileNames(factory()->getParentWidget(), tr("ID_FILE_OPEN"),
                KsProjectDialogs::documentsPlace(), KsProjectDialogs::fileFilter(), &filter, false, true, false);
        m_path = chosen.isEmpty() ? QString() : chosen.first();
        if (m_path.isEmpty())
            return;
    }
    openFile(m_path);
}

void KsActionProjectOpen::makeDialogAndReader()
{
    if (!m_progress) {
        m_progress = new KsProgressDlg(factory()->getParentWidget()); // owned: see the destructor
        m_progress->setTitle(tr("ID_PROJECT_OPENING"));
        m_progress->setRange(0, 100);
        connect(m_progress.data(), &KsProgressDlg::cancelClicked, this, &KsActionProjectOpen::onCancelClicked);
        if (m_reader)
            connect(m_reader, &KsProjectOpen::sgnlProgressUpdate, m_progress.data(), &KsProgressDlg::updateProgress);
    }
    if (!m_reader) {
        m_reader = new KsProjectOpen(this); // child of this action
        connect(m_reader, &KsProjectOpen::sgnlProgressUpdate, m_progress.data(), &KsProgressDlg::updateProgress);
        connect(m_reader, &KsProjectOpen::sgnlLoadDone, this, &KsActionProjectOpen::onLoadDone);
    }
}

void KsActionProjectOpen::openFile(const QString &path)
{
    qInfo() << "KsActionProjectOpen::openFile" << path;
    m_path = path;
    // The open project is replaced only by one that can be read: a damaged file changes nothing.
    if (!KsProjectOpen::canRead(path)) {
        KsProjectDialogs::showFileError(factory()->getParentWidget());
        emit actionDone();
        return;
    }
    makeDialogAndReader();
    factory()->getActionProjectNew(false)->activate(QAction::Trigger);
    m_progress->updateProgress(0);
    m_reader->read(path);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    m_progress->adjustSize();
    m_progress->move(screen.center() - m_progress->rect().center());
    m_progress->exec();
}

void KsActionProjectOpen::onLoadDone(QList<IKsActionFactory::SourceLoadInfo> infos)
{
    const KsProjectOpen::LoadResult result = m_reader->loadResult();
    qInfo() << "KsActionProjectOpen::onLoadDone" << m_path << int(result) << infos.size();
    // A file that did not load is not adopted: the project stays the new, unnamed one, so the
    // next save asks for a name instead of overwriting the unreadable file.
    if (result == KsProjectOpen::LoadResult::Loaded)
        adoptLoadedFile();
    if (m_progress)
        m_progress->done(0);
    if (result == KsProjectOpen::LoadResult::Failed)
        KsProjectDialogs::showFileError(factory()->getParentWidget());
    // The clips of a missing file stay in the project: put back, the file is found next time.
    const QStringList missing = KsMissingSources::notFound(infos);
    if (result == KsProjectOpen::LoadResult::Loaded && !missing.isEmpty())
        KsProjectDialogs::showMissingFiles(factory()->getParentWidget(), missing);
    emit actionDone();
    restoreTitleAndSelection();
}

void KsActionProjectOpen::adoptLoadedFile()
{
    const bool recovered = isAutoSaveFile(m_path);
    if (!m_pathGiven && !recovered)
        factory()->addHistoryFiles(m_path);
    IKsActionFactory::ProjectStatus status = factory()->getProjectStatus();
    status.name = QFileInfo(m_path).baseName();
    if (recovered) {
        // A recovered project has no file of its own yet: saves ask for a name, never write
        // into the autosave file, and the recovered work counts as unsaved.
        status.path.clear();
        status.firstSave = true;
        status.edited = true;
    } else {
        status.path = m_path;
        status.edited = false;
    }
    factory()->setProjectStatus(status);
}

void KsActionProjectOpen::restoreTitleAndSelection()
{
    std::shared_ptr<IKsNleProject> project = factory()->getProject();
    std::shared_ptr<IKsCompTitle> title;
    project->getTitle(title);
    TitleInfo info;
    if (title)
        title->getTitleInfo(&info);
    emit sgnlTitleRestore(
        info.text, info.fontColor.name(), QRect(info.x, info.y, info.cx, info.cy), info.fontSize, info.fontName);
    KsClipList clips;
    if (auto track = project->getTrack(0))
        track->getClips(clips);
    if (!clips.isEmpty())
        IKsSelection::getInstance()->setSelection(
            clips.first(), IKsSelection::SelObject_Clip, IKsSelection::SelUI_None);
}

void KsActionProjectOpen::onCancelClicked()
{
    qInfo() << "KsActionProjectOpen::onCancelClicked";
    if (m_reader)
        m_reader->cancel();
    if (m_progress)
        m_progress->done(0);
}
