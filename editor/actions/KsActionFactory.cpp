/*
 * Singleton that owns the editing project and every editor action. Its constructor creates the
 * project with one track, sets up the media cache, and hands itself to the command factory and the
 * command manager. It then wires the selection, network and undo/redo signals to slots that enable
 * or disable the shared actions. Each getter returns one lazily made action, optionally loading
 * parameters into it for its next trigger. The factory also keeps the project status, the copy/cut
 * record, the loaded sources and the path map, and resets them on newProject or when all sources
 * are released.
 */
#include "KsActionFactory.h"

#include "IKsClound.h"
#include "IKsCommandMngr.h"
#include "IKsCommondFactory.h"
#include "IKsCompClip.h"
#include "IKsCompTrack.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"
#include "KsActionCopy.h"
#include "KsActionCut.h"
#include "KsActionDel.h"
#include "KsActionEffectChanged.h"
#include "KsActionPaste.h"
#include "KsActionRedo.h"
#include "KsActionSourceAdd.h"
#include "KsActionTitleChanged.h"
#include "KsActionUndo.h"
#include "KsActionVideoAdd.h"
#include "KsActionVideoExport.h"
#include "KsActionVideoPos.h"
#include "KsActionVideoSeg.h"
#include "KsEffectMovieLoader.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QTimer>

#include <array>
#include <cstring>

namespace {
// The media sources keep the cache folder as a C string of at most this many bytes.
constexpr int kMaxCachePathBytes = 1024;
} // namespace

IKsActionFactory *IKsActionFactory::getInstance()
{
    // Made on first use and kept to the end of the process: the editor's windows and actions
    // hold pointers to it and to its actions until they are gone.
    static KsActionFactory *const factory = new KsActionFactory;
    return factory;
}

KsActionFactory::KsActionFactory()
{
    qInfo() << "KsActionFactory::KsActionFactory";
    // Registered as metatypes so these types can travel through Qt's signal system.
    qRegisterMetaType<IKsSelection::SelObjectType>();
    qRegisterMetaType<IKsSelection::SelUIType>();
    qRegisterMetaType<std::shared_ptr<IKsSerializeItem>>();
    m_project = IKsNleProject::create();
    // Later code looks the track up by index 0, so that one track is inserted here.
    m_project->insertTrack(0);
    setUpMediaCache();
    IKsCommondFactory::getInstance()->init(this);
    // Both are handed the factory in the constructor, so they have it before any action exists.
    IKsCommandMngr::getInstance()->init(this);
    connectSources();
    // The factory outlives the application, the preview loader's open threads must not: one whose
    // report had not come before the end would be left ended but never joined.
    connect(qApp, &QObject::destroyed, this, [this] { m_loader.reset(); });
}

KsActionFactory::~KsActionFactory() = default;

void KsActionFactory::setUpMediaCache()
{
    // Example: a data_path of D gives D/MediaCache.
    const QString folder = QStringLiteral("%1/MediaCache").arg(qApp->property("data_path").toString());
    const QByteArray encoded = QFile::encodeName(folder);
    // A longer path is cut rather than refused. The zeroed buffer has one byte more than the
    // limit, so the copy always ends with a NUL.
    if (encoded.size() > kMaxCachePathBytes)
        qWarning() << "media cache path too long, cut to" << kMaxCachePathBytes << "bytes:" << folder;
    std::array<char, kMaxCachePathBytes + 1> buffer {};
    std::memcpy(buffer.data(), encoded.constData(), std::min<size_t>(encoded.size(), kMaxCachePathBytes));
    // Receives the NUL-terminated copy, never the QByteArray itself.
    initMediafeedEnv(buffer.data());
}

void KsActionFactory::connectSources()
{
    // String-based connections with Qt::DirectConnection: each slot runs synchronously in the
    // emitting thread.
    connect(IKsClound::getInstance()->getObject(), SIGNAL(sgnlNetStatusChanged(bool)), this,
        SLOT(onNetStatusChanged(bool)), Qt::DirectConnection);
    QObject *selection = IKsSelection::getInstance()->getObject();
    connect(selection, SIGNAL(sgnlSelObjChanged(IKsSelection::SelObjectType)), this,
        SLOT(onSelObjChanged(IKsSelection::SelObjectType)), Qt::DirectConnection);
    connect(selection,
        SIGNAL(sgnlSelectionChanged(
            std::shared_ptr<IKsSerializeItem>, IKsSelection::SelObjectType, IKsSelection::SelUIType)),
        this,
        SLOT(onSelectionChanged(
            std::shared_ptr<IKsSerializeItem>, IKsSelection::SelObjectType, IKsSelection::SelUIType)),
        Qt::DirectConnection);
    QObject *commands = IKsCommandMngr::getInstance()->getObject();
    connect(commands, SIGNAL(sgnlUndoEnableChanged(bool)), this, SLOT(onUndoEnableStateChanged(bool)),
        Qt::DirectConnection);
    connect(commands, SIGNAL(sgnlRedoEnableChanged(bool)), this, SLOT(onRedoEnableStateChanged(bool)),
        Qt::DirectConnection);
}

int KsActionFactory::init(QObject *parent)
{
    qInfo() << "KsActionFactory::init" << parent;
    // Made here, not in the constructor, so effect movie sources are null until init runs. A
    // second init replaces the loader.
    m_loader = std::make_shared<KsEffectMovieLoader>();
    m_loader->loadNext();
    return 0;
}

std::shared_ptr<IKsFrameSource> KsActionFactory::getEffectMovieSource(int type)
{
    // Null before init and after the application object is destroyed.
    return m_loader ? m_loader->getMovieSource(type) : nullptr;
}

QAction *KsActionFactory::getActionVideoSeg()
{
    // Each getter keys the registry by this class-name string. The string must stay the same for a
    // class everywhere, or a second instance is made and the static_cast in action may mismatch.
    return action<KsActionVideoSeg>("KsActionVideoSeg");
}

QAction *KsActionFactory::getActionUndo()
{
    return action<KsActionUndo>("KsActionUndo");
}

QAction *KsActionFactory::getActionRedo()
{
    return action<KsActionRedo>("KsActionRedo");
}

QAction *KsActionFactory::getActionCopy()
{
    return action<KsActionCopy>("KsActionCopy");
}

QAction *KsActionFactory::getActionCut()
{
    return action<KsActionCut>("KsActionCut");
}

QAction *KsActionFactory::getActionDel()
{
    return action<KsActionDel>("KsActionDel");
}

QAction *KsActionFactory::getActionPaste()
{
    return action<KsActionPaste>("KsActionPaste");
}

// The project file getters are in KsActionFactoryProject.cpp.

QAction *KsActionFactory::getActionSourceAdd(QStringList files, bool showDialog)
{
    auto *add = action<KsActionSourceAdd>("KsActionSourceAdd");
    // Every caller shares the one instance, so setInfo overwrites whatever the previous request
    // left.
    add->setInfo(files, showDialog);
    return add;
}

QAction *KsActionFactory::getActionVideoExport(const EncodeFormats &formats)
{
    auto *exporter = action<KsActionVideoExport>("KsActionVideoExport");
    exporter->setInfo(formats);
    return exporter;
}

QAction *KsActionFactory::getActionVideoAdd(std::shared_ptr<IKsMediafeed> media, int64_t time)
{
    auto *add = action<KsActionVideoAdd>("KsActionVideoAdd");
    add->setInfo(std::move(media), time);
    return add;
}

QAction *KsActionFactory::getActionVideoPos(int64_t timesrc, int64_t timetgt)
{
    auto *pos = action<KsActionVideoPos>("KsActionVideoPos");
    // (0, 0) asks for the action alone, keeping the times stored for its next trigger.
    if (timesrc != 0 || timetgt != 0)
        pos->setInfo(timesrc, timetgt);
    return pos;
}

QAction *KsActionFactory::getActionEffectChanged(int64_t start, int64_t duration, IKsCompEffect::EffType_t type)
{
    auto *effect = action<KsActionEffectChanged>("KsActionEffectChanged");
    effect->setInfo(start, duration, type);
    return effect;
}

QAction *KsActionFactory::getActionTitleChanged(QString text, QColor colour, QRect rect, int fontSize, QString fontName)
{
    auto *title = action<KsActionTitleChanged>("KsActionTitleChanged");
    title->setInfo(text, colour, rect, fontSize, fontName);
    return title;
}

void KsActionFactory::newProject()
{
    // Clears the model, the path map, the status and the copy/cut record. The name and edit
    // signals then fire unconditionally, unlike in setProjectStatus. m_sources is left alone here;
    // toReleaseAllSource clears it.
    m_project->clear();
    qInfo() << "clear project.";
    m_pathMap.clear();
    m_status = ProjectStatus();
    // Goes through setCopyCutData so the paste action's enabled state follows the reset record.
    setCopyCutData(CopyCutData());
    IKsSelection::getInstance()->clear();
    emit sgnlProjectNameChanged(m_status.name);
    emit sgnlProjectEditChanged(false);
}

void KsActionFactory::setProjectStatus(const ProjectStatus &status)
{
    qInfo() << "KsActionFactory::setProjectStatus" << status.name << status.path << status.edited;
    // Listeners still read the old record while they are told about the new one.
    if (status.name != m_status.name)
        emit sgnlProjectNameChanged(status.name);
    if (status.edited != m_status.edited)
        emit sgnlProjectEditChanged(status.edited);
    m_status = status;
}

void KsActionFactory::setCopyCutData(const CopyCutData &data)
{
    qInfo() << "KsActionFactory::setCopyCutData" << data.mark;
    // Paste is enabled for every mark except 2, and the action is touched only when the mark
    // changes. Example: a copy stores mark 0 and a cut stores mark 1, and both leave paste
    // enabled.
    if (data.mark != m_copyCut.mark)
        getActionPaste()->setEnabled(data.mark != 2);
    m_copyCut = data;
}

// False when any clip on track 0 is null or has no source. An empty or missing track counts as
// exportable.
bool KsActionFactory::canExportVideo()
{
    bool result = true;
    KsClipList clips;
    if (auto track = m_project->getTrack(0))
        track->getClips(clips);
    for (const auto &clip : clips) {
        if (!clip || !clip->getSource()) {
            result = false;
            break;
        }
    }
    qInfo() << "can export video." << result;
    return result;
}

void KsActionFactory::addSourceInfo(const SourceLoadInfo &info)
{
    m_sources.append(info);
}

void KsActionFactory::removeMediafeed(const std::shared_ptr<IKsMediafeed> &media)
{
    // Linear search by shared-pointer identity. An unknown media returns early and leaves the
    // edited flag as it was.
    int index = -1;
    for (int i = 0; i < m_sources.size(); ++i) {
        if (m_sources.at(i).source == media) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return;
    // Copied out before the entry is removed below.
    const QString path = m_sources.at(index).path;
    qInfo() << "remove one start." << m_pathMap << path;
    // The path map is keyed by the source's path, so only that one entry goes.
    m_pathMap.remove(path);
    qInfo() << "remove one done." << m_pathMap;
    m_sources.remove(index);
    qInfo() << "remove at." << index;
    // Going through setProjectStatus lets edit-changed listeners hear of the change.
    ProjectStatus status = m_status;
    status.edited = true;
    setProjectStatus(status);
}

void KsActionFactory::toReleaseAllSource()
{
    qInfo() << "signal to release source.";
    // Listeners release their own references first. Then each registered action that is an
    // IKsAction clears its parameters, the command history is emptied, and the sources and
    // copy/cut record are dropped.
    emit sgnlToReleaseAllSource();
    qInfo() << "clear all source.";
    // Covers every action requested so far; actions never requested do not exist yet.
    for (QAction *registered : qAsConst(m_actions)) {
        if (auto *held = dynamic_cast<IKsAction *>(registered))
            held->clear();
    }
    qInfo() << "clear all cmd source.";
    IKsCommandMngr::getInstance()->clear();
    qInfo() << "clear all mapsource.";
    m_sources.clear();
    // Set directly rather than through setCopyCutData, so the paste action keeps its current
    // enabled state.
    m_copyCut = CopyCutData();
    IKsSelection::getInstance()->setSelObject(nullptr, IKsSelection::SelObject_None);
}

void KsActionFactory::addUploadId(QString index)
{
    // Duplicates are kept; hasUploadId only checks whether an id is present.
    m_uploadIds.append(index);
}

bool KsActionFactory::hasUploadId(const QString &index)
{
    return m_uploadIds.contains(index);
}

void KsActionFactory::setAutoSaveInfo(bool on, int seconds)
{
    qInfo() << "KsActionFactory::setAutoSaveInfo" << on << seconds;
    // The timer is made on the first call and kept; each later call stops it and restarts it with
    // the new interval. Example: on with 300 seconds fires onCrashedAutoSave every 300000 ms,
    // while off only stops it.
    if (!m_autoSaveTimer) {
        m_autoSaveTimer = new QTimer(this); // child of the factory
        connect(m_autoSaveTimer, &QTimer::timeout, this, &KsActionFactory::onCrashedAutoSave);
    }
    if (m_autoSaveTimer->isActive())
        m_autoSaveTimer->stop();
    if (on) {
        // A seconds value of 0 gives a zero interval, which times out on every pass of the event
        // loop.
        m_autoSaveTimer->setInterval(seconds * 1000);
        m_autoSaveTimer->start();
    }
}

void KsActionFactory::getAutoSaveInfo(bool &on, int &seconds)
{
    // Reports off and 0 seconds before the first setAutoSaveInfo. While stopped, seconds still
    // gives the last interval set.
    on = m_autoSaveTimer && m_autoSaveTimer->isActive();
    seconds = m_autoSaveTimer ? m_autoSaveTimer->interval() / 1000 : 0;
}

// Autosave, crash recovery, the save question and the history are in KsActionFactoryProject.cpp.

void KsActionFactory::onNetStatusChanged(bool on)
{
    // Only logs; no action depends on the network state.
    qInfo() << "KsActionFactory::onNetStatusChanged" << on;
}

void KsActionFactory::onSelObjChanged(IKsSelection::SelObjectType objType)
{
    qInfo() << "KsActionFactory::onSelObjChanged" << objType;
    // Copy and cut need a clip, while delete accepts any selected object.
    const bool clip = objType == IKsSelection::SelObject_Clip;
    getActionCopy()->setEnabled(clip);
    getActionCut()->setEnabled(clip);
    getActionDel()->setEnabled(objType != IKsSelection::SelObject_None);
}

void KsActionFactory::onSelectionChanged(
    std::shared_ptr<IKsSerializeItem> item, IKsSelection::SelObjectType objType, IKsSelection::SelUIType)
{
    // A null item counts as no selection, whatever type comes with it.
    onSelObjChanged(item ? objType : IKsSelection::SelObject_None);
}

void KsActionFactory::onUndoEnableStateChanged(bool enable)
{
    // Undo and redo mirror what the command manager reports.
    getActionUndo()->setEnabled(enable);
}

void KsActionFactory::onRedoEnableStateChanged(bool enable)
{
    getActionRedo()->setEnabled(enable);
}
