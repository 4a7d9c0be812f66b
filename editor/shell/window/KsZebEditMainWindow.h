/*
 * Declares the editor's top-level window: read-only accessors for its child widgets and state, a
 * close signal, and slots in three groups. The navigation bar and materials panel feed the first
 * group, the edit area and preview the second, and the model singletons the last. The private
 * helpers split construction into layout, widget wiring, model wiring and action registration.
 * They also keep the closing steps and the guide sizing in one place each.
 */
#pragma once

#include "IKsCompEffect.h"
#include "IKsSelection.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class IKsFrameSource;
class IKsMediafeed;
class IKsSerializeItem;
class KsNavigateBar;
class KsTabWidget;
class KsZebEditAreaWidget;
class KsZebEditGuideWidget;
class KsZebPreviewAreaWidget;
class QTimer;
struct EncodeFormats;

// The editor's top-level window: materials panel and preview over the edit area. It is the hub
// between the widgets, the selection model and the action factory; times leave the timeline in
// milliseconds and reach the model in microseconds.
class KsZebEditMainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit KsZebEditMainWindow(QWidget *parent = nullptr);
    ~KsZebEditMainWindow() override;

    // The export's formats from the settings store.
    static EncodeFormats exportParams();

    KsNavigateBar *navigateBar() const { return m_navBar; }
    KsTabWidget *materials() const { return m_materials; }
    KsZebPreviewAreaWidget *preview() const { return m_preview; }
    KsZebEditAreaWidget *editArea() const { return m_editArea; }
    KsZebEditGuideWidget *guide() const { return m_guide; }
    std::shared_ptr<IKsFrameSource> previewItem() const { return m_previewItem; }
    bool pointerFollowsPlayer() const { return m_pointerFollowsPlayer; }
    bool isMaximisedState() const { return m_maximised; }

signals:
    // Emitted on both close paths: by the close event after a successful save check, and by the
    // navigation bar's close button.
    void sigCloseWindow();

public slots:
    // Brings a minimised window back; the recorder calls it by name.
    void restoreWindow();
    void onMinWindow();
    void onFullNormalClicked(bool normal);
    void onShowGuideWidget();
    void onOpenSetting();
    void onCloseWidget();
    void onExport();

    // Each add has two overloads: the one without a time serves the materials panel, and the timed
    // one serves the edit area. The connections pick them with qOverload, so changing either
    // parameter list breaks that selection at compile time.
    void onAddMediafeed(std::shared_ptr<IKsMediafeed> ptr);
    void onAddMediafeed(std::shared_ptr<IKsMediafeed> ptr, int curTime);
    void onAddEffect(int etype);
    void onAddEffect(int etype, int64_t curTime);
    void onChangeEffect(int tmstart, int64_t tmduration, IKsCompEffect::EffType_t type);
    void onSwapSlices(int64_t timesrc, int64_t timetgt);
    void onCutSlice(int curTime);
    void onDelSlice(int curTime);
    void onUndo();
    void onRedo();

    void onPreviewMediafeed(std::shared_ptr<IKsMediafeed> ptr);
    void onPreviewEffect(int etype);
    void onDelMediafeed(std::shared_ptr<IKsMediafeed> ptr);
    void resetPlayer();
    void onPreview(int ms);
    void onEditPreviewSeek(int curms);
    void onClipEffectSelected(
        std::shared_ptr<IKsSerializeItem> ptr, int type, int curms, bool isSelected, bool bFromCmd);

    // This slot and updateProject, resetPlayer, onToReleaseAllSource and the undo and redo state
    // slots below are connected by name in connectModel. Their signatures must keep matching the
    // signals' text exactly, or the connection fails at run time with only a warning.
    void onCurTimeChangedFromCmd(uint64_t curTime);
    void onSelectionChanged(const std::shared_ptr<IKsSerializeItem> &item, IKsSelection::SelObjectType objType,
        IKsSelection::SelUIType uiType);
    void updateTrack(const std::shared_ptr<IKsSerializeItem> &item, IKsSelection::SelObjectType objType,
        IKsSelection::SelUIType uiType, bool bFlag = false);
    void updateProject();
    void onToReleaseAllSource();
    void onUndoEnableStateChanged(bool isEnabled);
    void onRedoEnableStateChanged(bool isEnabled);

    void onPlayerProgress(int ms);
    void onPointerPressed();
    void onPointerReleased();
    void enableMovePointer();
    void onPreviewPlay();
    void onPreviewPlayBackward();
    void onPreviewPlayForward();
    void onPlayerReachEnd();
    void onShowPreviewFullScreen();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // scaleFactor is a whole number of at least 1, while scaledSize multiplies by the raw
    // fractional factor.
    int scaleFactor() const;
    static int scaledSize(int base);
    void buildLayout();
    void connectChildren();
    void connectModel();
    void addFactoryActions();
    void runClosingSteps();
    void showGuideSized(const QSize &size);
    void refreshTimeline(const std::shared_ptr<IKsSerializeItem> &item);
    void refreshProjectDuration(bool keepExtent);
    int64_t projectDuration() const;
    void unloadPreview();

    KsTabWidget *m_materials = nullptr;
    KsZebPreviewAreaWidget *m_preview = nullptr;
    KsZebEditAreaWidget *m_editArea = nullptr;
    KsZebEditGuideWidget *m_guide = nullptr;
    KsNavigateBar *m_navBar = nullptr;
    // Single-shot with a 50 ms interval; when it fires, enableMovePointer runs.
    QTimer *m_pointerTimer = nullptr;
    std::shared_ptr<IKsFrameSource> m_previewItem;
    int m_playHeadMs = 0;
    bool m_pointerFollowsPlayer = true;
    // Starts true and is set back to true on close. onFullNormalClicked stores the inverse of its
    // argument here, and restoreWindow and showEvent read it.
    bool m_maximised = true;
    int m_tileSerial = 0;
};
