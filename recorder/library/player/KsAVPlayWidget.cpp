// The player window's construction and look.
#include "KsAVPlayWidget.h"

#include "FrameExtractor.h"
#include "KsFileOptWidget.h"
#include "KsLibraryResources.h"
#include "KsLineEdit.h"
#include "KsPreviewWidget.h"
#include "KsSlider.h"
#include "KsSliderWidget.h"
#include "KsUploadButton.h"
#include "KsWidgetHelpers.h"
#include "MediaPlayer.h"
#include "VideoOutputWidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <functional>
#include <mutex>

// Registers the player's two resource bundles; it is a plain static function outside any namespace
// because Q_INIT_RESOURCE must be used there, and the constructor runs it once per process through
// std::call_once.
static void initPlayerResource()
{
    Q_INIT_RESOURCE(recorder_player);
    Q_INIT_RESOURCE(recorder_player_icons);
}

namespace {

using KsWidgetHelpers::scaled;

// The title bar: a double click toggles the window between maximised and normal, through
// the same handler as the maximise button so that the button's look follows.
class KsTopWidget : public QWidget
{
public:
    explicit KsTopWidget(QWidget *parent)
        : QWidget(parent)
    {
        // Without this attribute a plain QWidget subclass would not paint the background colour
        // and corner radius that setBarsLook gives the title bar.
        setAttribute(Qt::WA_StyledBackground);
    }
    // May stay empty; the double-click handler checks it before calling.
    std::function<void()> onDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // Only a left-button double click toggles the window size; any other button does nothing
        // here.
        if (event->button() == Qt::LeftButton && onDoubleClick)
            onDoubleClick();
    }
};

// Border pictures of a button: normal, hover, pressed and, where the picture set has one,
// disabled.
QString buttonSheet(const QString &name, bool withStates, bool withDisabled)
{
    // For example, name "av_back" with both flags set gives av_back.png, av_back_hover.png,
    // av_back_press.png and av_back_disable.png from the file_av_login picture folder.
    const QString base = QStringLiteral(":/images/file_av_login/") + name;
    QString sheet
        = QStringLiteral("QPushButton{border:none;background:transparent;border-image:url(%1.png);}").arg(base);
    // Without states one picture serves every state; restoreNormalWindow asks for this for the
    // maximise button.
    if (withStates) {
        sheet += QStringLiteral("QPushButton:hover{border-image:url(%1_hover.png);}"
                                "QPushButton:pressed{border-image:url(%1_press.png);}")
                     .arg(base);
    }
    if (withDisabled)
        sheet += QStringLiteral("QPushButton:disabled{border-image:url(%1_disable.png);}").arg(base);
    return sheet;
}

// The button is a fixed square of side pixels with a hand cursor, parented but not yet in any
// layout: each caller adds it to a row itself.
QPushButton *makeButton(const QString &objectName, int side, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setFixedSize(side, side);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

KsAVPlayWidget::KsAVPlayWidget(QWidget *parent)
    : KsMovableDlg(parent)
{
    // The flag is static, so however many player windows are built, the resources are registered
    // only once.
    static std::once_flag once;
    std::call_once(once, initPlayerResource);
    KsLibraryResources::init();
    // Read once: every size this window computes through scaled() uses this stored factor.
    m_scale = KsWidgetHelpers::appScaleFactor();
    // Volume is kept on a 0..100 scale for the slider; the player takes 0.0..1.0, so it is divided
    // by 100 (30 becomes 0.3).
    m_volume = 30;
    m_position = 0;
    m_duration = 0;
    m_renamePending = false;
    // initPlayer must come before initUI, which places m_wdRender, created by the player setup,
    // into the page stack; m_volume must already be set, since initUI passes it to the slider and
    // to onAVVolumeChanged.
    initPlayer();
    initUI();
    // The window's volume, not the player's full default, from the first sound on.
    m_player->setVolume(m_volume / 100.0);
}

KsAVPlayWidget::~KsAVPlayWidget()
{
    qDebug() << "KsAVPlayWidget::~KsAVPlayWidget";
    // The playback thread reports to widgets of this window: end it while they exist.
    if (m_player)
        m_player->stop();
}

// Builds a window with no parent and hands it to the caller through the file-list player
// interface; the unique_ptr owns it.
std::unique_ptr<IKsFileListPlayer> KsAVPlayWidget::createForFileList()
{
    return std::make_unique<KsAVPlayWidget>();
}

void KsAVPlayWidget::initPlayer()
{
    // The player is a child of this window and goes with it, after the destructor's stop call has
    // run.
    m_player = new MediaPlayer(this);
    connect(m_player, &MediaPlayer::loaded, this, &KsAVPlayWidget::onAVLoaded);
    connect(m_player, &MediaPlayer::started, this, &KsAVPlayWidget::onAVStarted);
    connect(m_player, &MediaPlayer::stopped, this, &KsAVPlayWidget::onAVStoped);
    connect(m_player, &MediaPlayer::paused, this, &KsAVPlayWidget::onAVPause);
    connect(m_player, &MediaPlayer::positionChanged, this, &KsAVPlayWidget::onAVPositionChanged);
    connect(m_player, &MediaPlayer::error, this, &KsAVPlayWidget::onAVError);
    // The status reaches onAVMediaStatusChanged as a plain int, so this lambda converts the enum.
    connect(m_player, &MediaPlayer::mediaStatusChanged, this,
        [this](MediaPlayer::MediaStatus status) { onAVMediaStatusChanged(int(status)); });
    connect(m_player, &MediaPlayer::muteChanged, this, &KsAVPlayWidget::onAVMuteChanged);
    connect(m_player, &MediaPlayer::volumeChanged, this, &KsAVPlayWidget::onAVVolumeChanged);
    connect(m_player, &QObject::destroyed, [] {
        qDebug() << "KsAVPlayWidget::initPlayer"
                 << "player destroyed.";
    });

    // Created without a parent; initUI later gives it m_wdBack as parent and puts it into the page
    // stack.
    m_wdRender = new VideoOutputWidget;
    m_wdRender->setObjectName(QStringLiteral("m_wdRender"));
    m_player->setRenderer(m_wdRender);
    // Pictures are never shown larger than the window at its largest scale.
    m_player->setMaxVideoSize(QSize(scaled(1920, m_scale), scaled(1080, m_scale)));

    // Extracted frames go to onFrameExtracted and extractor failures to the window's general
    // onError.
    m_extractor = new FrameExtractor(this);
    connect(m_extractor, &FrameExtractor::frameExtracted, this, &KsAVPlayWidget::onFrameExtracted);
    connect(m_extractor, &FrameExtractor::error, this, &KsAVPlayWidget::onError);
}

void KsAVPlayWidget::initUI()
{
    const double s = m_scale;
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The fixed size is the scaled 960 x 640 plus 20 unscaled pixels; at scale 1.5 that is 1460 x
    // 980.
    setFixedSize(scaled(960, s) + 20, scaled(640, s) + 20);

    // A one-cell grid makes m_wdBack fill the window; inside it the top bar, the page stack
    // (stretch 1) and the bottom bar are stacked in the order they are added, so buildTopBar must
    // run before the stack is added and buildBottomBar after.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_wdBack = new QWidget(this);
    m_wdBack->setObjectName(QStringLiteral("m_wdBack"));
    m_wdBack->setAttribute(Qt::WA_StyledBackground);
    grid->addWidget(m_wdBack, 0, 0);

    m_backLayout = new QVBoxLayout(m_wdBack);
    m_backLayout->setContentsMargins(scaled(10, s), scaled(10, s), scaled(10, s), scaled(10, s));
    m_backLayout->setSpacing(0);
    buildTopBar(m_wdBack);

    m_stack = new QStackedLayout;
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    m_wdRender->setParent(m_wdBack);
    m_wdPreview = new KsPreviewWidget(m_wdBack);
    m_wdPreview->setObjectName(QStringLiteral("m_wdPreview"));
    m_stack->addWidget(m_wdRender);
    m_stack->addWidget(m_wdPreview);
    // The preview page shows first; currentArea reports whichever page is showing.
    m_stack->setCurrentWidget(m_wdPreview);
    m_backLayout->addLayout(m_stack, 1);

    buildBottomBar(m_wdBack);

    m_wdSlider = new KsSliderWidget(this);
    m_wdSlider->setObjectName(QStringLiteral("m_wdSlider"));
    // Qt::Popup makes the volume slider its own top-level window that closes on a click outside
    // it; on_m_pbSound_clicked places it before each show.
    m_wdSlider->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    m_wdSlider->setFixedSize(scaled(18, s), scaled(83, s));
    m_wdSlider->m_slider->setObjectName(QStringLiteral("slSound"));
    m_wdSlider->m_slider->setRange(0, 100);
    m_wdSlider->m_slider->setValue(m_volume);
    m_wdSlider->hide();

    // pbUpload belongs to the file operation bar; a click on it goes to slotCanleUpload.
    connect(m_wdFileOpt->pbUpload, &QPushButton::clicked, this, &KsAVPlayWidget::slotCanleUpload);
    m_lbTime->setText(QStringLiteral("00:00:00 /"));
    m_lbDuration->setText(QStringLiteral("00:00:00"));

    // Style sheets, texts and slot wiring all need every widget built above; connectSlotsByName
    // finds the on_<objectName>_clicked slots through the object names set here, so renaming an
    // object breaks its slot without any error.
    initStyleSheet();
    retranslateUi();
    QMetaObject::connectSlotsByName(this);

    m_leFileName->setEditing(false);
    // The same number as KsRenameRule::kMaxNameBytes.
    m_leFileName->setMaxNameLength(22);
    // No button becomes a default button, and each takes focus only from a click, never from Tab.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFocusPolicy(Qt::ClickFocus);
    }
    // This loop also reaches the name editor, so its NoFocus below must come afterwards or the
    // loop would undo it.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->setFocusPolicy(Qt::ClickFocus);
    // The name editor takes focus only while the user renames.
    m_leFileName->setFocusPolicy(Qt::NoFocus);
}

void KsAVPlayWidget::buildTopBar(QWidget *back)
{
    const double s = m_scale;
    auto *top = new KsTopWidget(back);
    // A double click on the title bar runs the same handler as the maximise button.
    top->onDoubleClick = [this] { on_m_pbMax_clicked(); };
    m_wdTop = top;
    m_wdTop->setObjectName(QStringLiteral("m_wdTop"));
    m_wdTop->setFixedHeight(scaled(35, s));
    auto *row = new QHBoxLayout(m_wdTop);
    row->setContentsMargins(scaled(12, s), 0, scaled(12, s), 0);
    row->setSpacing(0);

    m_lbTitle = new QLabel(m_wdTop);
    m_lbTitle->setObjectName(QStringLiteral("m_lbTitle"));
    row->addWidget(m_lbTitle, 0, Qt::AlignLeft | Qt::AlignVCenter);

    auto *nameBox = new QWidget(m_wdTop);
    auto *nameRow = new QHBoxLayout(nameBox);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(scaled(4, s));
    m_leFileName = new KsLineEdit(nameBox);
    m_leFileName->setObjectName(QStringLiteral("m_leFileName"));
    m_leFileName->setAlignment(Qt::AlignCenter);
    // A starting width only; fitNameEditor sets it again from the text.
    m_leFileName->setFixedWidth(scaled(155, s) + 45);
    nameRow->addWidget(m_leFileName, 0, Qt::AlignCenter);
    m_pbRename = makeButton(QStringLiteral("m_pbRename"), scaled(16, s), nameBox);
    nameRow->addWidget(m_pbRename);
    // Title at the left, name box centred, window buttons at the right.
    row->addWidget(nameBox, 0, Qt::AlignCenter);

    auto *windowBox = new QWidget(m_wdTop);
    auto *windowRow = new QHBoxLayout(windowBox);
    windowRow->setContentsMargins(0, 0, 0, 0);
    windowRow->setSpacing(scaled(12, s));
    m_pbMin = makeButton(QStringLiteral("m_pbMin"), scaled(16, s), windowBox);
    m_pbMax = makeButton(QStringLiteral("m_pbMax"), scaled(16, s), windowBox);
    m_pbClose = makeButton(QStringLiteral("m_pbClose"), scaled(16, s), windowBox);
    windowRow->addWidget(m_pbMin);
    windowRow->addWidget(m_pbMax);
    windowRow->addWidget(m_pbClose);
    row->addWidget(windowBox, 0, Qt::AlignRight | Qt::AlignVCenter);

    // Added before the page stack, so the title bar sits at the top of m_wdBack.
    m_backLayout->addWidget(m_wdTop);
}

void KsAVPlayWidget::buildBottomBar(QWidget *back)
{
    const double s = m_scale;
    m_wdBtm = new QWidget(back);
    m_wdBtm->setObjectName(QStringLiteral("m_wdBtm"));
    m_wdBtm->setAttribute(Qt::WA_StyledBackground);
    m_wdBtm->setFixedHeight(scaled(64, s));
    auto *row = new QHBoxLayout(m_wdBtm);
    row->setContentsMargins(scaled(16, s), 0, scaled(16, s), 0);
    row->setSpacing(scaled(12, s));

    m_pbBack = makeButton(QStringLiteral("m_pbBack"), scaled(20, s), m_wdBtm);
    m_pbPlayPause = makeButton(QStringLiteral("m_pbPlayPause"), scaled(32, s), m_wdBtm);
    m_pbForward = makeButton(QStringLiteral("m_pbForward"), scaled(20, s), m_wdBtm);
    m_lbTime = new QLabel(m_wdBtm);
    m_lbTime->setObjectName(QStringLiteral("m_lbTime"));
    m_lbTime->setFixedHeight(scaled(20, s));
    m_lbDuration = new QLabel(m_wdBtm);
    m_lbDuration->setObjectName(QStringLiteral("m_lbDuration"));
    m_lbDuration->setFixedHeight(scaled(20, s));
    m_slPlayPos = new KsSlider(m_wdBtm);
    m_slPlayPos->setObjectName(QStringLiteral("m_slPlayPos"));
    m_slPlayPos->setOrientation(Qt::Horizontal);
    m_slPlayPos->setFixedHeight(scaled(12, s));
    // An empty range until a duration is known.
    m_slPlayPos->setRange(0, 0);
    m_pbSound = makeButton(QStringLiteral("m_pbSound"), scaled(24, s), m_wdBtm);
    m_wdFileOpt = new KsFileOptWidget(scaled(24, s), m_wdBtm);
    m_wdFileOpt->setObjectName(QStringLiteral("m_wdFileOpt"));

    row->addWidget(m_pbBack);
    row->addWidget(m_pbPlayPause);
    row->addWidget(m_pbForward);
    row->addSpacing(scaled(12, s));
    row->addWidget(m_lbTime);
    // A negative spacing pulls the duration label towards the time label, so that "00:00:00 /" and
    // the duration read as one text.
    row->addSpacing(-scaled(8, s));
    row->addWidget(m_lbDuration);
    row->addWidget(m_slPlayPos, 1);
    row->addWidget(m_pbSound);
    row->addSpacing(scaled(30, s));
    row->addWidget(m_wdFileOpt);

    m_backLayout->addWidget(m_wdBtm);
}

void KsAVPlayWidget::initStyleSheet()
{
    const double s = m_scale;
    // QString::arg fills the lowest-numbered placeholder first, so the five values go to %1..%5 in
    // order, not by where they sit in the text; at scale 1 the handle is 12 px with radius 6, the
    // page margin 4, the page radius 2 and the font 14 px.
    const QString sheet = QStringLiteral(
        "QWidget{font-family:\"Microsoft YaHei\";font-size:%5px;color:#eeeeee;}"
        "QLabel#m_lbDuration{color:#818181;}"
        "QWidget#m_wdRender,QWidget#m_wdPreview{background-color:#000000;}"
        "QSlider#m_slPlayPos::groove:horizontal{background:transparent;height:%1px;}"
        "QSlider#m_slPlayPos::handle:horizontal{background:#eeeeee;width:%1px;height:%1px;border-radius:%2px;}"
        "QSlider#m_slPlayPos::sub-page:horizontal{background:#72DDF2;margin:%3px 0px;border-radius:%4px;}"
        "QSlider#m_slPlayPos::add-page:horizontal{background:#666666;margin:%3px 0px;border-radius:%4px;}"
        "QLineEdit#m_leFileName{background:transparent;border:none;}"
        "QToolTip{border-image:url(:/img/images/main_widget/ID_TOOPTIP_TOP.png);background:transparent;"
        "color:#fcfcfc;}")
                              .arg(scaled(12, s))
                              .arg(scaled(6, s))
                              .arg(scaled(4, s))
                              .arg(scaled(2, s))
                              .arg(scaled(14, s));
    setStyleSheet(sheet);

    const QString tipSheet = QStringLiteral(
        "QToolTip{border-image:url(:/img/images/main_widget/ID_TOOPTIP_TOP.png);background:transparent;"
        "color:#fcfcfc;}");
    m_pbRename->setStyleSheet(buttonSheet(QStringLiteral("av_rename"), true, false));
    m_pbMin->setStyleSheet(buttonSheet(QStringLiteral("window_min"), true, false) + tipSheet);
    m_pbClose->setStyleSheet(buttonSheet(QStringLiteral("window_close"), true, false) + tipSheet);
    m_pbBack->setStyleSheet(buttonSheet(QStringLiteral("av_back"), true, true));
    m_pbForward->setStyleSheet(buttonSheet(QStringLiteral("av_forward"), true, true));
    // The starting looks: play picture, the sound button for the starting volume, the
    // normal-window maximise button and rounded bars.
    setPlayLook(false);
    onAVVolumeChanged(m_volume / 100.0);
    setMaximisedLook(false, true);
    setBarsLook(QStringLiteral("#333333"), true);
}

void KsAVPlayWidget::retranslateUi()
{
    m_lbTitle->setText(QObject::tr("ID_AV_TITLE"));
    m_pbPlayPause->setToolTip(QObject::tr("ID_PLAY"));
    m_pbBack->setToolTip(QObject::tr("ID_TIP_AV_BACK"));
    m_pbForward->setToolTip(QObject::tr("ID_TIP_AV_NEXT"));
    m_pbSound->setToolTip(QObject::tr("ID_TIP_AV_SOUND"));
    m_pbRename->setToolTip(QObject::tr("ID_RENAME"));
    m_pbMin->setToolTip(QObject::tr("ID_MINIMIZE"));
    // The maximise tooltip follows m_maximised, so retranslation keeps the right words in either
    // state.
    m_pbMax->setToolTip(m_maximised ? QObject::tr("ID_TIP_NORMAL") : QObject::tr("ID_MAXMIZE"));
    m_pbClose->setToolTip(QObject::tr("ID_TIP_CLOSE"));
}

void KsAVPlayWidget::setPlayLook(bool playing)
{
    m_pbPlayPause->setStyleSheet(
        buttonSheet(playing ? QStringLiteral("av_pause_big") : QStringLiteral("av_play_big"), true, false));
    m_pbPlayPause->setProperty("playing", playing);
}

// Title bar and control bar: rounded outer corners in the normal window, square ones while
// maximised.
void KsAVPlayWidget::setBarsLook(const QString &bottomColour, bool rounded)
{
    // Radius 12 times the scale for the rounded normal window, 0 for square corners.
    const int r = rounded ? scaled(12, m_scale) : 0;
    m_wdTop->setStyleSheet(QStringLiteral("QWidget#m_wdTop{background-color:#333333;border-top-left-radius:%1px;"
                                          "border-top-right-radius:%1px;}")
                               .arg(r));
    // %1 takes the radius and %2 the colour: #333333 from the maximise button, #222222 from
    // restoreNormalWindow.
    m_wdBtm->setStyleSheet(QStringLiteral("QWidget#m_wdBtm{background-color:%2;border-bottom-left-radius:%1px;"
                                          "border-bottom-right-radius:%1px;}")
                               .arg(r)
                               .arg(bottomColour));
}

void KsAVPlayWidget::setMaximisedLook(bool maximised, bool withStates)
{
    // Stored for on_m_pbMax_clicked and retranslateUi, which choose by it.
    m_maximised = maximised;
    const QString tipSheet = QStringLiteral(
        "QToolTip{border-image:url(:/img/images/main_widget/ID_TOOPTIP_TOP.png);background:transparent;"
        "color:#fcfcfc;}");
    m_pbMax->setStyleSheet(
        buttonSheet(maximised ? QStringLiteral("window_to_normal") : QStringLiteral("window_to_max"), withStates, false)
        + tipSheet);
    m_pbMax->setProperty("maximised", maximised);
    // Maximised drops the shadow picture and the 10-pixel margins so the bars reach the screen
    // edges; the normal look puts both back.
    if (maximised) {
        m_wdBack->setStyleSheet(QStringLiteral("QWidget#m_wdBack{background-color:#333333;border-image:none;}"));
        m_backLayout->setContentsMargins(0, 0, 0, 0);
    } else {
        m_wdBack->setStyleSheet(QStringLiteral(
            "QWidget#m_wdBack{border-image:url(:/images/file_av_login/player_shadow.png);background:transparent;}"));
        const int margin = scaled(10, m_scale);
        m_backLayout->setContentsMargins(margin, margin, margin, margin);
    }
    m_pbMax->setToolTip(maximised ? QObject::tr("ID_TIP_NORMAL") : QObject::tr("ID_MAXMIZE"));
}

void KsAVPlayWidget::setNameEditorLook(bool editing)
{
    // A white box while the user renames, a transparent grey text otherwise.
    if (editing) {
        m_leFileName->setStyleSheet(
            QStringLiteral("QLineEdit{background:#ffffff;border:none;border-radius:4px;color:#000000;}"));
    } else {
        m_leFileName->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;color:#cccccc;}"));
    }
}

void KsAVPlayWidget::fitNameEditor(const QString &text)
{
    // Width is the text's advance plus 10 scaled pixels plus the counter's width; for example a
    // 120-pixel text at scale 1 with a 30-pixel counter gives 160.
    m_leFileName->setFixedWidth(QFontMetrics(m_leFileName->font()).horizontalAdvance(text) + scaled(10, m_scale)
        + m_leFileName->counterWidth());
}

QWidget *KsAVPlayWidget::currentArea() const
{
    return m_stack->currentWidget();
}

void KsAVPlayWidget::on_m_pbMin_clicked()
{
    qDebug() << "KsAVPlayWidget::on_m_pbMin_clicked";
    // The usage event is sent before the window changes.
    sendUsage(QStringLiteral("id_videoplay_click_min"));
    showMinimized();
}

void KsAVPlayWidget::on_m_pbMax_clicked()
{
    qDebug() << "KsAVPlayWidget::on_m_pbMax_clicked" << m_maximised;
    sendUsage(QStringLiteral("id_videoplay_click_max"));
    // Each direction sets the bars, the maximise button and the drag rectangle to match the new
    // state; an empty rectangle in the normal window.
    if (m_maximised) {
        setBarsLook(QStringLiteral("#333333"), true);
        setMaximisedLook(false, true);
        showNormal();
        setDragRect(QRect());
    } else {
        setBarsLook(QStringLiteral("#333333"), false);
        setMaximisedLook(true, true);
        showMaximized();
        // A 1 x 1 rectangle: a maximised window is not dragged.
        setDragRect(QRect(1, 1, 1, 1));
    }
}

void KsAVPlayWidget::restoreNormalWindow()
{
    qDebug() << "KsAVPlayWidget::restoreNormalWindow";
    // Unlike the maximise button this sends no usage event, uses the darker bottom colour, gives
    // the maximise button a single picture, and calls showNormal only if the window is visible, so
    // a hidden window stays hidden.
    setBarsLook(QStringLiteral("#222222"), true);
    setMaximisedLook(false, false);
    if (isVisible())
        showNormal();
    setDragRect(QRect());
}

void KsAVPlayWidget::on_m_pbClose_clicked()
{
    qDebug() << "KsAVPlayWidget::on_m_pbClose_clicked";
    close();
}

void KsAVPlayWidget::on_m_pbSound_clicked()
{
    const double s = m_scale;
    // The popup is centred on the sound button, moved 10 scaled pixels right, and its bottom edge
    // is set 14 scaled pixels above the button's centre, so the slider stands above the button.
    const QPoint centre = m_pbSound->mapToGlobal(m_pbSound->rect().center());
    QRect popup(QPoint(0, 0), m_wdSlider->size());
    popup.moveCenter(centre);
    popup.translate(scaled(10, s), 0);
    popup.moveBottom(centre.y() - scaled(14, s));
    m_wdSlider->move(popup.topLeft());
    m_wdSlider->show();
}
