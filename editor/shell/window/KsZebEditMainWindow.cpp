/*
 * Builds the editor window out of the navigation bar, materials tabs, preview and edit area. It
 * wires their signals to its own slots, and wires the action factory, command manager and
 * selection singletons to it through string-based connections. The constructor builds the widgets
 * before connectChildren uses them, opens a new project and resets the toolbar, initialises the
 * factory with this window as its dialog parent, and arms auto-save from the settings store.
 * Export runs as a chain of checks, then a settings dialog, then a factory action built from
 * exportParams; a close event first goes through the factory's saved-state check.
 */
#include "KsZebEditMainWindow.h"

#include "EncodeFormats.h"
#include "IKsActionFactory.h"
#include "IKsClound.h"
#include "IKsCommandMngr.h"
#include "IKsNleProject.h"
#include "KsMissingSources.h"
#include "KsNavigateBar.h"
#include "KsTabWidget.h"
#include "KsTipDialog.h"
#include "KsWindowActions.h"
#include "KsZebEditAreaWidget.h"
#include "KsZebEditExportSettingDlg.h"
#include "KsZebEditGuideSetting.h"
#include "KsZebEditGuideWidget.h"
#include "KsZebEditSettingDlg.h"
#include "KsZebEditSettingsData.h"
#include "KsZebPreviewAreaWidget.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using KsWindowActions::factory;
using KsWindowActions::sendUsage;
using KsWindowActions::trigger;

// Passes the settings' minutes as seconds, so 5 minutes arms a 300-second interval; without a
// settings store nothing is armed.
void armAutoSave()
{
    if (KsZebEditSettingsData *settings = KsZebEditSettingsData::getInstance())
        factory()->setAutoSaveInfo(settings->autoSave, settings->autoSaveMinutes * 60);
}

} // namespace

KsZebEditMainWindow::KsZebEditMainWindow(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // Each start restarts the 50 ms wait, so enableMovePointer runs once, 50 ms after the last
    // start.
    m_pointerTimer = new QTimer(this);
    m_pointerTimer->setObjectName("pointerTimer");
    m_pointerTimer->setSingleShot(true);
    m_pointerTimer->setInterval(50);
    connect(m_pointerTimer, &QTimer::timeout, this, &KsZebEditMainWindow::enableMovePointer);

    // connectChildren needs the child pointers that buildLayout creates, and resetToolbar needs
    // the edit area.
    buildLayout();
    connectChildren();
    factory()->newProject();
    m_editArea->resetToolbar();
    factory()->init(this);
    factory()->setParentWidget(this);
    armAutoSave();
    // connectModel runs after init because it asks the factory for its object and actions.
    connectModel();
    addFactoryActions();
}

KsZebEditMainWindow::~KsZebEditMainWindow()
{
    // The factory outlives the window: its dialogs must not open over a dead parent.
    if (factory()->getParentWidget() == this)
        factory()->setParentWidget(nullptr);
}

int KsZebEditMainWindow::scaleFactor() const
{
    // Gives a whole number that is never below 1: a scalefactor of 0.8 or 1.5 gives 1, and 2.0
    // gives 2.
    return std::max(1, int(qApp->property("scalefactor").toDouble()));
}

// A base size at the application's scale, truncated and never below 1, as the editor's widgets
// size themselves (0.8 on screens up to 1024 px wide).
int KsZebEditMainWindow::scaledSize(int base)
{
    return std::max(1, int(base * qApp->property("scalefactor").toDouble()));
}

void KsZebEditMainWindow::buildLayout()
{
    // The edit area gets this whole-number factor, while the margins and spacings here use
    // scaledSize with the fractional one.
    const int s = scaleFactor();
    setObjectName("mainWindow");
    setStyleSheet("QWidget#mainWindow{ background-color: #171717;}");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(scaledSize(4));

    auto *barHolder = new QWidget(this);
    barHolder->setObjectName("wdBar");
    barHolder->setStyleSheet("QWidget#wdBar{background-color:#222222;}");
    auto *barLayout = new QHBoxLayout(barHolder);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    m_navBar = new KsNavigateBar(barHolder);
    barLayout->addWidget(m_navBar);
    layout->addWidget(barHolder);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(scaledSize(4));
    m_materials = new KsTabWidget(this);
    // Stretch factors 816 and 1104 share the middle row's width between materials and preview at
    // about 42.5% to 57.5%.
    middle->addWidget(m_materials, 816);
    auto *fullScreen = new QWidget(this);
    fullScreen->setObjectName("wdFullScreen");
    fullScreen->setStyleSheet("QWidget#wdFullScreen{background-color: #222222;}");
    auto *previewLayout = new QVBoxLayout(fullScreen);
    previewLayout->setContentsMargins(scaledSize(32), scaledSize(24), scaledSize(32), scaledSize(0));
    previewLayout->setSpacing(0);
    m_preview = new KsZebPreviewAreaWidget(fullScreen);
    previewLayout->addWidget(m_preview);
    middle->addWidget(fullScreen, 1104);
    layout->addLayout(middle);

    m_editArea = new KsZebEditAreaWidget(double(s), this);
    layout->addWidget(m_editArea);
}

void KsZebEditMainWindow::connectChildren()
{
    using W = KsZebEditMainWindow;
    using N = KsNavigateBar;
    connect(m_navBar, &N::sgnlSettingClicked, this, &W::onOpenSetting);
    connect(m_navBar, &N::sigToOpenGuide, this, &W::onShowGuideWidget);
    connect(m_navBar, &N::sgnlMiniClicked, this, &W::onMinWindow);
    connect(m_navBar, &N::sgnlCloseClicked, this, &W::onCloseWidget);
    connect(m_navBar, &N::sgnlVideoExport, this, &W::onExport);
    connect(m_navBar, &N::sgnlFullNormalClicked, this, &W::onFullNormalClicked);
    // qOverload picks the slot overload by its parameters: the materials panel adds media and
    // effects without a time, while the edit area's signals also carry one.
    connect(m_materials, &KsTabWidget::sigToAddMediafeed, this,
        qOverload<std::shared_ptr<IKsMediafeed>>(&W::onAddMediafeed));
    connect(m_materials, &KsTabWidget::sigToPreviewVideo, this, &W::onPreviewMediafeed);
    connect(m_materials, &KsTabWidget::sigToDelMediafeed, this, &W::onDelMediafeed);
    connect(m_materials, &KsTabWidget::sigToAddEffect, this, qOverload<int>(&W::onAddEffect));
    connect(m_materials, &KsTabWidget::sigToPreviewEffect, this, &W::onPreviewEffect);

    using A = KsZebEditAreaWidget;
    connect(m_editArea, &A::sigToAddMediafeed, this, qOverload<std::shared_ptr<IKsMediafeed>, int>(&W::onAddMediafeed));
    connect(m_editArea, &A::sigToAddEffect, this, qOverload<int, int64_t>(&W::onAddEffect));
    connect(m_editArea, &A::sigToChangeEffect, this, &W::onChangeEffect);
    connect(m_editArea, &A::sigClipEffectSelected, this, &W::onClipEffectSelected);
    connect(m_editArea, &A::sigToUndo, this, &W::onUndo);
    connect(m_editArea, &A::sigToRedo, this, &W::onRedo);
    connect(m_editArea, &A::sigToCutSlice, this, &W::onCutSlice);
    connect(m_editArea, &A::sigToDelSlice, this, &W::onDelSlice);
    connect(m_editArea, &A::sigToSwapSlices, this, &W::onSwapSlices);
    connect(m_editArea, &A::sigToPreview, this, &W::onPreview);
    connect(m_editArea, &A::sigToPreviewPlay, this, &W::onEditPreviewSeek);
    connect(m_editArea, &A::sigPointerPressed, this, &W::onPointerPressed);
    connect(m_editArea, &A::sigPointerReleased, this, &W::onPointerReleased);
    connect(m_editArea, &A::sigToExport, this, &W::onExport);

    using P = KsZebPreviewAreaWidget;
    connect(m_preview, &P::sigPlayerProgress, this, &W::onPlayerProgress);
    connect(m_preview, &P::sigPlayerReachEnd, this, &W::onPlayerReachEnd);
    connect(m_preview, &P::sigShowPreviewFullScreen, this, &W::onShowPreviewFullScreen);
    connect(m_preview, &P::sigToPlay, this, &W::onPreviewPlay);
    connect(m_preview, &P::sigToPlayBackward, this, &W::onPreviewPlayBackward);
    connect(m_preview, &P::sigToPlayForward, this, &W::onPreviewPlayForward);
}

void KsZebEditMainWindow::connectModel()
{
    // String-based connections are matched at run time; if a signature drifts from the signal, Qt
    // only logs a warning and the slot never runs. DirectConnection runs the release slot in the
    // emitting thread before the emit returns.
    connect(factory()->getObject(), SIGNAL(sgnlToReleaseAllSource()), this, SLOT(onToReleaseAllSource()),
        Qt::DirectConnection);
    QObject *commands = IKsCommandMngr::getInstance()->getObject();
    connect(commands, SIGNAL(sgnlUndoEnableChanged(bool)), this, SLOT(onUndoEnableStateChanged(bool)));
    connect(commands, SIGNAL(sgnlRedoEnableChanged(bool)), this, SLOT(onRedoEnableStateChanged(bool)));
    // If the factory returns no action, that connection is skipped.
    if (QAction *open = factory()->getActionProjectOpen(QString()))
        connect(open, SIGNAL(actionDone()), this, SLOT(updateProject()));
    if (QAction *title = factory()->getActionTitleChanged(QString(), QColor(), QRect(), 0, QString()))
        connect(title, SIGNAL(actionDone()), this, SLOT(resetPlayer()));
    QObject *selection = IKsSelection::getInstance()->getObject();
    connect(selection, SIGNAL(sgnlCurTimeChanged(uint64_t)), this, SLOT(onCurTimeChangedFromCmd(uint64_t)));
    connect(selection,
        SIGNAL(sgnlSelectionChanged(
            std::shared_ptr<IKsSerializeItem>, IKsSelection::SelObjectType, IKsSelection::SelUIType)),
        this,
        SLOT(onSelectionChanged(
            std::shared_ptr<IKsSerializeItem>, IKsSelection::SelObjectType, IKsSelection::SelUIType)));
}

void KsZebEditMainWindow::addFactoryActions()
{
    IKsActionFactory *f = factory();
    const QList<QAction *> actions = { f->getActionCopy(), f->getActionCut(), f->getActionDel(), f->getActionPaste(),
        f->getActionVideoSeg(), f->getActionUndo(), f->getActionRedo(), f->getActionProjectNew(true),
        f->getActionProjectOpen(QString()), f->getActionProjectSave(), f->getActionProjectSaveAs() };
    // Adding the actions to the window lets their shortcuts fire while it is the active window;
    // null actions are skipped.
    for (QAction *action : actions) {
        if (action)
            addAction(action);
    }
}

EncodeFormats KsZebEditMainWindow::exportParams()
{
    EncodeFormats params;
    // These defaults are returned only when there is no settings store.
    params.width = 1920;
    params.height = 1080;
    params.frameRate = 25;
    params.videoBitRate = 2000;
    params.channels = 2;
    params.sampleRate = 48000;
    params.bitsPerSample = 16;
    params.audioBitRate = 128;
    const KsZebEditSettingsData *settings = KsZebEditSettingsData::getInstance();
    if (!settings)
        return params;
    params.width = settings->resolution.width();
    params.height = settings->resolution.height();
    params.frameRate = float(settings->frameRate);
    params.sampleRate = settings->audioSampleRate;
    params.audioBitRate = settings->audioBitRate;
    // Quality ids 0, 1 and 2 (high, middle and low in the dialog) give 4000, 2000 and 1000; any
    // other id, such as -1, keeps 2000.
    static const int kVideoBitRates[] = { 4000, 2000, 1000 };
    if (settings->qualityType >= 0 && settings->qualityType < 3)
        params.videoBitRate = kVideoBitRates[settings->qualityType];
    return params;
}

void KsZebEditMainWindow::restoreWindow()
{
    qDebug() << "KsZebEditMainWindow::restoreWindow" << m_maximised;
    if (m_maximised)
        showMaximized();
    else
        showNormal();
}

void KsZebEditMainWindow::onMinWindow()
{
    showMinimized();
}

void KsZebEditMainWindow::onFullNormalClicked(bool normal)
{
    qDebug() << "KsZebEditMainWindow::onFullNormalClicked" << normal;
    // normal is true when going back to the normal size, so m_maximised holds its inverse.
    m_maximised = !normal;
    if (!normal) {
        showMaximized();
        // The re-layout runs from the event loop 10 ms later, after the maximise request has been
        // processed.
        QTimer::singleShot(10, this, [this] { m_materials->reLayoutVideos(-1); });
        return;
    }
    showNormal();
    // Clearing the minimum size lets the 80% geometry apply: a 1920x1080 screen gives a 1536x864
    // window at (192, 108).
    setMinimumSize(0, 0);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QRect rect(0, 0, int(screen.width() * 0.8), int(screen.height() * 0.8));
    rect.moveCenter(screen.center());
    setGeometry(rect);
    m_materials->reLayoutVideos(-1);
}

void KsZebEditMainWindow::showGuideSized(const QSize &size)
{
    // The guide is created once and kept, since endGuide only hides it; later calls reuse it.
    if (!m_guide)
        m_guide = new KsZebEditGuideWidget(this);
    m_guide->resetGuide(size.width(), size.height());
    m_guide->show();
    m_guide->raise();
}

void KsZebEditMainWindow::showEvent(QShowEvent *event)
{
    setAttribute(Qt::WA_Mapped);
    QWidget::showEvent(event);
    // The timer runs from the window's construction: showing the window again (each hand-over
    // from the recorder) must not push the next save back. Only a timer that the close button
    // stopped is armed again, or a window reopened after a close would never save again.
    bool running = false;
    int seconds = 0;
    factory()->getAutoSaveInfo(running, seconds);
    if (!running)
        armAutoSave();
    // This application property decides whether the guide shows. onShowGuideWidget sets it; it is
    // cleared when the guide ends or the window closes.
    const bool guideWanted = qApp->property("ID_EDIT_GUIDE_VISIBLE").toBool();
    if (!guideWanted) {
        if (m_guide)
            m_guide->hide();
        return;
    }
    QSize size = this->size();
    if (m_maximised) {
        // The maximised size is not applied yet.
        const QList<QScreen *> screens = QGuiApplication::screens();
        if (!screens.isEmpty())
            size = screens.first()->availableGeometry().size();
    }
    showGuideSized(size);
}

void KsZebEditMainWindow::onShowGuideWidget()
{
    qApp->setProperty("ID_EDIT_GUIDE_VISIBLE", true);
    showGuideSized(size());
}

void KsZebEditMainWindow::onOpenSetting()
{
    qDebug() << "KsZebEditMainWindow::onOpenSetting";
    sendUsage("id_click_editsetting");
    // Auto-save is re-armed only on OK, reading the settings store afresh.
    KsZebEditSettingDlg dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        armAutoSave();
}

void KsZebEditMainWindow::runClosingSteps()
{
    emit sigCloseWindow();
    m_navBar->resetNormalButton();
    // m_maximised is reset so that restoreWindow brings the window back maximised next time.
    m_maximised = true;
    qApp->setProperty("ID_EDIT_GUIDE_VISIBLE", false);
    ksStoreEditGuideSeen();
}

void KsZebEditMainWindow::closeEvent(QCloseEvent *event)
{
    const bool saved = factory()->checkSaved();
    qDebug() << "KsZebEditMainWindow::closeEvent"
             << "ckeck save: " << saved;
    // When checkSaved returns false the close is ignored, the window stays open and none of the
    // closing steps run.
    if (!saved) {
        event->ignore();
        return;
    }
    runClosingSteps();
    event->accept();
}

void KsZebEditMainWindow::onCloseWidget()
{
    // The navigation bar's close runs the closing steps with no saved-state check and does not
    // close the widget itself; the rest is left to whoever handles sigCloseWindow.
    runClosingSteps();
}

void KsZebEditMainWindow::onExport()
{
    qDebug() << "KsZebEditMainWindow::onExport";
    if (!factory()->canExportVideo()) {
        // A file that is gone will not finish loading: say which one it is.
        const QStringList missing = KsMissingSources::ofClips(factory()->getProject());
        KsTipDialog tip(this);
        tip.setInfo(missing.isEmpty() ? tr("ID_CAN_NOT_EXPORT_VIDEO")
                                      : tr("ID_CAN_NOT_EXPORT_MISSING").arg(KsMissingSources::lines(missing)),
            tr("ID_OK"), false);
        tip.exec();
        return;
    }
    // An empty project stops here without any message.
    if (projectDuration() == 0)
        return;
    KsZebEditExportSettingDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    sendUsage("id_click_timeline_export");
    m_preview->pause(true);
    // exportParams is read only after the dialog has closed with OK, so it reflects the settings
    // store at that point.
    trigger(factory()->getActionVideoExport(exportParams()));
}
