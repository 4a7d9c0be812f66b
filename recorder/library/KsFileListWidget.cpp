// Construction, widget tree, tabs and selection of the media library.
#include "KsFileListWidget.h"

#include "IKsFileListPlayer.h"
#include "IKsModuleFileManager.h"
#include "IKsUploadShareDialog.h"
#include "KsFileOptWidget.h"
#include "KsLibraryResources.h"
#include "KsListItemWidget.h"
#include "KsListWidget.h"
#include "KsUploadButton.h"
#include "KsWidgetHelpers.h"

#include <QAction>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

using KsWidgetHelpers::scaled;

// Resource folder prefix; image names such as back.png are appended to it directly.
const char kImages[] = ":/images/file_av_login/";

} // namespace

// Function-local statics are built on first use, so a factory set from any file before the first
// widget is made is seen. initAVPlay reads the player factory in the constructor, so
// setPlayerFactory has to come first.
KsFileListWidget::PlayerFactory &KsFileListWidget::playerFactory()
{
    static PlayerFactory factory;
    return factory;
}

KsFileListWidget::UploadDialogFactory &KsFileListWidget::uploadDialogFactory()
{
    static UploadDialogFactory factory;
    return factory;
}

void KsFileListWidget::setPlayerFactory(PlayerFactory factory)
{
    playerFactory() = std::move(factory);
}

void KsFileListWidget::setUploadDialogFactory(UploadDialogFactory factory)
{
    uploadDialogFactory() = std::move(factory);
}

KsFileListWidget::KsFileListWidget(QWidget *parent)
    : KsMovableDlg(parent)
{
    qDebug() << "KsFileListWidget::KsFileListWidget";
    KsLibraryResources::init();
    // The string-based connections below name IKsClound::FileInfo in their signatures. Registering
    // it under that name lets the type be carried when a signal is delivered queued.
    qRegisterMetaType<IKsClound::FileInfo>("IKsClound::FileInfo");

    // The panel is reached only as a QObject, so its signals are joined by signature. A name the
    // panel lacks fails at run time with a Qt warning, not at compile time.
    if (IKsClound *cloud = IKsClound::getInstance()) {
        cloud->addCallBack(this);
        QObject *panel = cloud->getObject();
        connect(panel, SIGNAL(sgnlUploadStart(QString, bool, IKsClound::FileInfo)), this,
            SLOT(onUploadStart(QString, bool, IKsClound::FileInfo)));
        connect(panel, SIGNAL(sgnlUploadProgress(QString, int)), this, SLOT(onUploadProgress(QString, int)));
        connect(panel, SIGNAL(sgnlUploadFinished(QString, bool)), this, SLOT(onUploadFinished(QString, bool)));
        connect(panel, SIGNAL(sgnlError(QString, int)), this, SLOT(onError(QString, int)));
        connect(panel, SIGNAL(sgnlUserLoginResult(bool, QString, QString)), this,
            SLOT(slotUserLoginResult(bool, QString, QString)));
        // Not every panel build has it; a login is then seen through sgnlUserLoginResult only.
        if (panel->metaObject()->indexOfSignal("sgnlLoginStateChanged(bool)") >= 0)
            connect(panel, SIGNAL(sgnlLoginStateChanged(bool)), this, SLOT(slotLoginStateChanged(bool)));
        connect(panel, SIGNAL(sigBucketResult(QJsonObject)), this, SLOT(slotBucketResult(QJsonObject)));
        connect(panel, SIGNAL(sigCreateWeikeResult(QJsonObject)), this, SLOT(slotCreateWeikeResult(QJsonObject)));
    }
    // New files from the file manager arrive through onFileAdded.
    if (IKsModuleFileManager *manager = IKsModuleFileManager::getInstance()) {
        connect(manager->getObject(), SIGNAL(sgnlFileAdded(QString, QString, int)), this,
            SLOT(onFileAdded(QString, QString, int)));
    }

    initUI();
    initAVPlay();
    const double s = KsWidgetHelpers::appScaleFactor();
    // The rectangle starts at the window's corner and is 40 scaled pixels high, the height of the
    // title bar; at scale 1.5 it is 900 by 60.
    setDragRect(QRect(0, 0, scaled(600, s), scaled(40, s)));
}

KsFileListWidget::~KsFileListWidget()
{
    qDebug() << "KsFileListWidget::~KsFileListWidget";
    // The upload dialog is a child; it goes before the widget tree does.
    m_pZebUploadWidget.reset();
    m_pAVPlayWidget.reset();
}

void KsFileListWidget::initUI()
{
    const double s = KsWidgetHelpers::appScaleFactor();
    setObjectName(QStringLiteral("KsFileListWidget"));
    setFixedSize(scaled(556, s) + 20, scaled(445, s) + 20);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(scaled(10, s), scaled(10, s), scaled(10, s), scaled(10, s));
    grid->setSpacing(0);
    auto *container = new QWidget(this);
    container->setObjectName(QStringLiteral("wdContainer"));
    KsWidgetHelpers::addBlackShadow(container, scaled(10, s));
    grid->addWidget(container, 0, 0);

    auto *column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildTitleBar(container, s);

    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(0);
    m_pbVideo = new QPushButton(container);
    m_pbVideo->setObjectName(QStringLiteral("m_pbVideo"));
    m_pbVideo->setFixedHeight(scaled(40, s));
    m_pbPicture = new QPushButton(container);
    m_pbPicture->setObjectName(QStringLiteral("m_pbPicture"));
    m_pbPicture->setFixedHeight(scaled(40, s));
    tabs->addWidget(m_pbVideo);
    tabs->addWidget(m_pbPicture);

    m_swList = new QStackedWidget(container);
    m_swList->setObjectName(QStringLiteral("m_swList"));
    m_lbNullTip = new QLabel(m_swList);
    m_lbNullTip->setObjectName(QStringLiteral("m_lbNullTip"));
    m_lbNullTip->setContentsMargins(0, 0, 0, scaled(40, s));

    // The bottom bar is built before the lists because each list is given m_wdFileOpt, which
    // buildBottomBar creates.
    buildBottomBar(container, s);
    m_lwVideo = new KsListWidget(KsListWidget::ListVideo, m_wdFileOpt, m_swList);
    m_lwVideo->setObjectName(QStringLiteral("m_lwVideo"));
    m_lwPicture = new KsListWidget(KsListWidget::ListPicture, m_wdFileOpt, m_swList);
    m_lwPicture->setObjectName(QStringLiteral("m_lwPicture"));
    // Page order: 0 is the empty-list tip, 1 the videos, 2 the pictures.
    m_swList->addWidget(m_lbNullTip);
    m_swList->addWidget(m_lwVideo);
    m_swList->addWidget(m_lwPicture);

    // The bars are found by the object names that buildTitleBar and buildBottomBar gave them.
    column->addWidget(container->findChild<QWidget *>(QStringLiteral("wdTop")));
    column->addLayout(tabs);
    column->addWidget(m_swList, 1);
    column->addWidget(container->findChild<QWidget *>(QStringLiteral("wdBtm")));

    retranslateUi();
    // The style sheet sets the font size, so it comes before placeNullTipAbovePicture, which
    // measures the tip's text.
    initStyleSheet();
    // connectSlotsByName joins slots named on_<object name>_<signal>, such as on_m_pbVideo_clicked
    // and on_m_lwVideo_itemSelectionChanged. Every object name must therefore be set before this
    // call and kept unchanged.
    QMetaObject::connectSlotsByName(this);
    m_lbNullTip->setAlignment(Qt::AlignCenter);
    placeNullTipAbovePicture(s);
    m_lbTitle->setAlignment(Qt::AlignCenter);
    wireUI();

    // This includes the buttons inside the lists and the option bar built above.
    for (QWidget *child : findChildren<QWidget *>()) {
        if (auto *button = qobject_cast<QPushButton *>(child))
            button->setAutoDefault(false);
    }
    // The stack reached page 0 before connectSlotsByName ran. Calling the slot directly sets the
    // start state: all action buttons off and the Play tooltip.
    on_m_swList_currentChanged(0);
}

void KsFileListWidget::placeNullTipAbovePicture(double s)
{
    // The text stands centred above the list's background picture (a play sign in the
    // middle of the page, drawn at its own size) with 40 s of room below it, never on the
    // picture: the bottom margin lifts the text's centre by half of itself.
    m_lbNullTip->ensurePolished();
    const int textHeight = m_lbNullTip->fontMetrics().height();
    // A bottom margin raises the content centre by half of itself: P/2 + G + T/2, for picture
    // height P, half the scaled gap term G and text height T. This leaves the text's lower edge G
    // above the picture's top edge. It replaces the margin set in initUI.
    m_lbNullTip->setContentsMargins(0, 0, 0, kNullTipPicture + scaled(2 * kNullTipGap, s) + textHeight);
}

void KsFileListWidget::buildTitleBar(QWidget *container, double s)
{
    auto *top = new QWidget(container);
    top->setObjectName(QStringLiteral("wdTop"));
    top->setFixedHeight(scaled(40, s));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *left = new QHBoxLayout;
    left->setContentsMargins(scaled(16, s), 0, 0, 0);
    left->setSpacing(scaled(6, s));
    m_pbReturn = new QPushButton(top);
    m_pbReturn->setObjectName(QStringLiteral("m_pbReturn"));
    m_pbReturn->setFixedSize(scaled(16, s), scaled(16, s));
    m_pbReturn2 = new QPushButton(top);
    m_pbReturn2->setObjectName(QStringLiteral("m_pbReturn2"));
    left->addWidget(m_pbReturn);
    left->addWidget(m_pbReturn2);
    left->addStretch();

    m_lbTitle = new QLabel(top);
    m_lbTitle->setObjectName(QStringLiteral("m_lbTitle"));
    // Left controls, title and an empty stretch each get one share, so the title's cell is the
    // bar's middle third while the left side fits its share.
    row->addLayout(left, 1);
    row->addWidget(m_lbTitle, 1);
    row->addStretch(1);
}

void KsFileListWidget::buildBottomBar(QWidget *container, double s)
{
    auto *bottom = new QWidget(container);
    bottom->setObjectName(QStringLiteral("wdBtm"));
    bottom->setFixedHeight(scaled(43, s));
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(scaled(16, s), 0, 0, 0);
    row->setSpacing(scaled(12, s));
    m_pbPlay = new QPushButton(bottom);
    m_pbPlay->setObjectName(QStringLiteral("m_pbPlay"));
    m_pbPlay->setFixedSize(scaled(24, s), scaled(24, s));
    m_wdFileOpt = new KsFileOptWidget(scaled(24, s), bottom);
    m_wdFileOpt->setObjectName(QStringLiteral("m_wdFileOpt"));
    row->addWidget(m_pbPlay);
    row->addWidget(m_wdFileOpt);
    row->addStretch();
}

void KsFileListWidget::wireUI()
{
    // m_pbReturn reaches the same slot through connectSlotsByName, so the icon and its text act
    // alike.
    connect(m_pbReturn2, &QPushButton::clicked, this, &KsFileListWidget::on_m_pbReturn_clicked);
    connect(m_pbPlay, &QPushButton::clicked, this, &KsFileListWidget::onPlayClicked);
    connect(m_wdFileOpt->pbEdit, &QPushButton::clicked, this, &KsFileListWidget::onEditClicked);
    connect(m_wdFileOpt->pbUpload, &QPushButton::clicked, this, &KsFileListWidget::onUploadClicked);
    connect(m_wdFileOpt->pbLocate, &QPushButton::clicked, this, &KsFileListWidget::onLocateClicked);
    connect(m_wdFileOpt->pbDelete, &QPushButton::clicked, this, &KsFileListWidget::onDeleteClicked);
    // Each list's context menu actions lead to the same handlers as the bottom bar's buttons.
    for (KsListWidget *list : { m_lwVideo, m_lwPicture }) {
        connect(list, &KsListWidget::sigRenamed, this, &KsFileListWidget::onRenamed);
        connect(list, &KsListWidget::sigCancelUpload, this, &KsFileListWidget::cancelUpload);
        connect(list->m_actPreview, &QAction::triggered, this, &KsFileListWidget::onPlayClicked);
        // A list may have no edit action; the connection is then skipped.
        if (list->m_actEdit)
            connect(list->m_actEdit, &QAction::triggered, this, &KsFileListWidget::onEditClicked);
        connect(list->m_actUpload, &QAction::triggered, this, &KsFileListWidget::onUploadClicked);
        connect(list->m_actLocate, &QAction::triggered, this, &KsFileListWidget::onLocateClicked);
        connect(list->m_actRename, &QAction::triggered, this, &KsFileListWidget::onRenameClicked);
        connect(list->m_actSelAll, &QAction::triggered, this, &KsFileListWidget::onSelAllClicked);
        connect(list->m_actDelete, &QAction::triggered, this, &KsFileListWidget::onDeleteClicked);
    }
}

void KsFileListWidget::retranslateUi()
{
    // The texts are IDs looked up in the translations under this class's context.
    m_pbReturn2->setText(tr("ID_LIST_RETURN"));
    m_lbTitle->setText(tr("ID_LIST_TITLE"));
    m_pbVideo->setText(tr("ID_LIST_VIDEO"));
    m_pbPicture->setText(tr("ID_LIST_PICTURE"));
    m_lbNullTip->setText(tr("ID_NULL_TIP"));
    // Texts that other windows show too are translated once, under QObject.
    m_pbPlay->setToolTip(QObject::tr("ID_PLAY"));
}

void KsFileListWidget::initStyleSheet()
{
    const double s = KsWidgetHelpers::appScaleFactor();
    const QString images = QString::fromLatin1(kImages);
    // The border width follows the scale but stays at least 1 px: s 0.8 gives 1, s 2.0 gives 2.
    const int line = qMax(1, int(s));
    QString sheet;
    sheet
        += QStringLiteral("QWidget{font-family:\"Microsoft YaHei\";font-size:%1px;color:#cccccc;}").arg(scaled(14, s));
    sheet += QStringLiteral("QWidget#wdContainer{background:#202021;border-radius:%1px;}").arg(scaled(12, s));
    // QString::arg fills every %1, so both top corners get the same radius.
    sheet += QStringLiteral("QWidget#wdTop{background:#292929;border-top-left-radius:%1px;"
                            "border-top-right-radius:%1px;border-bottom:%2px solid #000000;}")
                 .arg(scaled(12, s))
                 .arg(line);
    sheet += QStringLiteral("QWidget#wdBtm{background:#292929;border-bottom-left-radius:%1px;"
                            "border-bottom-right-radius:%1px;}")
                 .arg(scaled(12, s));
    sheet += QStringLiteral("QPushButton#m_pbReturn{border-image:url(%1back.png);}"
                            "QPushButton#m_pbReturn:hover{border-image:url(%1back_hover.png);}"
                            "QPushButton#m_pbReturn:pressed{border-image:url(%1back_press.png);}"
                            "QPushButton#m_pbReturn2{background:transparent;border:none;}")
                 .arg(images);
    sheet += QStringLiteral("QScrollBar:vertical{width:%1px;background:transparent;margin:0;}"
                            "QScrollBar::handle:vertical{background:#515151;border-radius:%2px;}"
                            "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
                            "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}")
                 .arg(scaled(8, s))
                 .arg(scaled(4, s));
    sheet += QStringLiteral("QToolTip{background:#333333;color:#FFFFFF;font-size:%1px;}").arg(scaled(12, s));
    // The list and the tip label share one centred background picture, the one that
    // placeNullTipAbovePicture keeps the text clear of.
    sheet += QStringLiteral("QListWidget,QLabel#m_lbNullTip{border:none;"
                            "background-image:url(%1list_background.png);background-position:center;"
                            "background-repeat:no-repeat;background-color:#202021;}"
                            "QListWidget::item{background:transparent;}"
                            "QListWidget::item:hover{background:#885597a4;}")
                 .arg(images);
    setStyleSheet(sheet);
}

void KsFileListWidget::initAVPlay()
{
    // Without a factory the widget works with no player, and m_pAVPlayWidget stays null.
    if (!playerFactory()) {
        qDebug() << "KsFileListWidget::initAVPlay"
                 << "no player window.";
        return;
    }
    m_pAVPlayWidget = playerFactory()();
    if (!m_pAVPlayWidget)
        return;
    QWidget *window = m_pAVPlayWidget->playerWindow();
    window->setWindowTitle(QObject::tr("ID_TAVO_ZEB"));
    m_pAVPlayWidget->setFileListWidget(this);
    // These are joined by signature; a window without these signals only produces a Qt warning
    // here.
    connect(window, SIGNAL(sigRenamed(QString, QString)), this, SLOT(onRenamed(QString, QString)));
    connect(window, SIGNAL(sigHidden()), this, SLOT(onAVPlayerHidden()));
    // The player's own option bar goes to the onPlayer handlers, kept apart from the list's bar.
    if (KsFileOptWidget *bar = m_pAVPlayWidget->getFileOptWidget()) {
        connect(bar->pbEdit, &QPushButton::clicked, this, &KsFileListWidget::onPlayerEditClicked);
        connect(bar->pbUpload, &QPushButton::clicked, this, &KsFileListWidget::onPlayerUploadClicked);
        connect(bar->pbLocate, &QPushButton::clicked, this, &KsFileListWidget::onPlayerLocateClicked);
        connect(bar->pbDelete, &QPushButton::clicked, this, &KsFileListWidget::onPlayerDeleteClicked);
    }
}

void KsFileListWidget::setIKsModuleFileManager(IKsModuleFileManager *manager)
{
    qDebug() << "KsFileListWidget::setIKsModuleFileManager";
    m_pFileManager = manager;
    if (m_pAVPlayWidget)
        m_pAVPlayWidget->setIKsModuleFileManager(manager);
    // Fills the lists at once from the manager's current file data.
    readData();
}

void KsFileListWidget::readData()
{
    if (!m_pFileManager)
        return;
    const QList<KsFileData> files = m_pFileManager->getFileDataList();
    for (const KsFileData &file : files) {
        // A nonzero duration marks a video; anything else goes to the picture list.
        KsListWidget *list = file.duration != 0 ? m_lwVideo : m_lwPicture;
        // An item is added while the list holds 50 or fewer, so this pass leaves at most 51 in
        // each list.
        if (list->count() <= 50)
            list->addMediaItem(file.id, file.path, file.fileSize, int(file.duration), true);
    }
    qDebug() << "KsFileListWidget::readData" << m_lwVideo->count() << m_lwPicture->count();
}

void KsFileListWidget::showEvent(QShowEvent *event)
{
    qDebug() << "KsFileListWidget::showEvent";
    KsMovableDlg::showEvent(event);
}

KsListWidget *KsFileListWidget::shownList() const
{
    // Null while the empty-list tip is the shown page.
    return qobject_cast<KsListWidget *>(m_swList->currentWidget());
}

void KsFileListWidget::setTabLook(bool pictureTab)
{
    // Remembered for refreshShownTab.
    m_pictureTab = pictureTab;
    const QString images = QString::fromLatin1(kImages);
    const QString picture = pictureTab ? QStringLiteral("picture_preview") : QStringLiteral("av_play");
    // arg(images, picture) fills %1 with the folder and %2 with the picture name in all four
    // rules. For the video tab the hover image is :/images/file_av_login/av_play_hover.png.
    m_pbPlay->setStyleSheet(QStringLiteral("QPushButton{border-image:url(%1%2.png);}"
                                           "QPushButton:hover{border-image:url(%1%2_hover.png);}"
                                           "QPushButton:pressed{border-image:url(%1%2_press.png);}"
                                           "QPushButton:disabled{border-image:url(%1%2_disable.png);}")
                                .arg(images, picture));
    const QString active = QStringLiteral("QPushButton{color:#7DE9FF;background:#333333;border:none;}");
    const QString inactive = QStringLiteral("QPushButton{color:#999999;background:#202021;border:none;}");
    m_pbVideo->setStyleSheet(pictureTab ? inactive : active);
    m_pbPicture->setStyleSheet(pictureTab ? active : inactive);
}

void KsFileListWidget::on_m_pbVideo_clicked()
{
    qDebug() << "KsFileListWidget::on_m_pbVideo_clicked";
    // Edit and upload exist only for videos; the picture tab hides them again.
    m_wdFileOpt->pbEdit->show();
    m_wdFileOpt->pbUpload->show();
    if (m_lwVideo->count() > 0) {
        // Selection is cleared on each tab click, so the buttons end up disabled, through either
        // the page change or the selection change.
        m_lwVideo->unselectAll();
        m_swList->setCurrentWidget(m_lwVideo);
    } else {
        m_swList->setCurrentWidget(m_lbNullTip);
    }
    m_lwPicture->setCurrentRow(-1);
    setTabLook(false);
}

void KsFileListWidget::on_m_pbPicture_clicked()
{
    qDebug() << "KsFileListWidget::on_m_pbPicture_clicked";
    m_wdFileOpt->pbEdit->hide();
    m_wdFileOpt->pbUpload->hide();
    if (m_lwPicture->count() > 0) {
        m_lwPicture->unselectAll();
        m_swList->setCurrentWidget(m_lwPicture);
    } else {
        m_swList->setCurrentWidget(m_lbNullTip);
    }
    m_lwVideo->setCurrentRow(-1);
    setTabLook(true);
}

void KsFileListWidget::refreshShownTab()
{
    // Re-runs the shown tab's handler, which again chooses between its list and the tip page, for
    // example after a list gained its first item or lost its last.
    if (m_pictureTab)
        on_m_pbPicture_clicked();
    else
        on_m_pbVideo_clicked();
}

void KsFileListWidget::on_m_swList_currentChanged(int index)
{
    qDebug() << "KsFileListWidget::on_m_swList_currentChanged" << index;
    // Every page change disables all actions; a later selection in the shown list enables them
    // again through updateButtonsForSelection.
    m_pbPlay->setEnabled(false);
    m_wdFileOpt->pbEdit->setEnabled(false);
    m_wdFileOpt->pbUpload->setEnabled(false);
    m_wdFileOpt->pbLocate->setEnabled(false);
    m_wdFileOpt->pbDelete->setEnabled(false);
    // The picture page offers preview; the video and tip pages offer play.
    m_pbPlay->setToolTip(m_swList->currentWidget() == m_lwPicture ? QObject::tr("ID_PREVIEW") : QObject::tr("ID_PLAY"));
}

bool KsFileListWidget::selectedRowUploading() const
{
    KsListWidget *list = shownList();
    if (!list)
        return false;
    // Returns true as soon as one selected row is uploading, and false for no selection or on the
    // tip page.
    for (QListWidgetItem *item : list->selectedItems()) {
        KsListItemWidget *row = list->rowWidget(item);
        if (row && row->isUploading())
            return true;
    }
    return false;
}

void KsFileListWidget::updateButtonsForSelection(KsListWidget *list)
{
    // Selection changes in the hidden list leave the buttons alone.
    if (list != shownList())
        return;
    const bool selected = !list->selectedItems().isEmpty();
    const bool uploading = selectedRowUploading();
    m_pbPlay->setEnabled(selected);
    m_wdFileOpt->pbEdit->setEnabled(selected);
    m_wdFileOpt->pbLocate->setEnabled(selected);
    // With two rows selected and one uploading, play, edit and locate are on while upload and
    // delete are off.
    m_wdFileOpt->pbUpload->setEnabled(selected && !uploading);
    m_wdFileOpt->pbDelete->setEnabled(selected && !uploading);
}

void KsFileListWidget::on_m_lwVideo_itemSelectionChanged()
{
    updateButtonsForSelection(m_lwVideo);
}

void KsFileListWidget::on_m_lwPicture_itemSelectionChanged()
{
    updateButtonsForSelection(m_lwPicture);
}

void KsFileListWidget::onSelAllClicked()
{
    qDebug() << "KsFileListWidget::onSelAllClicked";
    // Does nothing while the tip page is shown.
    if (KsListWidget *list = shownList())
        list->selectAll();
}

// The cloud callbacks registered in the constructor are only logged here.
void KsFileListWidget::error(qint32 code, qint32 detail)
{
    qDebug() << "KsFileListWidget::error" << code << detail;
}

void KsFileListWidget::onStoped()
{
    qDebug() << "KsFileListWidget::onStoped";
}

void KsFileListWidget::netStatusChanged(bool online)
{
    qDebug() << "KsFileListWidget::netStatusChanged" << online;
}

// Login changes are only logged here; the panel's login signals go to separate slots connected in
// the constructor.
void KsFileListWidget::userStatusChanged(bool loggedIn, QString userName, QString avatarPath)
{
    qDebug() << "KsFileListWidget::userStatusChanged" << loggedIn << userName << avatarPath;
}
