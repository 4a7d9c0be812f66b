/*
 * Builds the editor window's title bar: the logo, the File, Edit and Help buttons, a centred
 * project title, an upload indicator, login, and the window buttons. Menu items and title-bar
 * buttons mostly forward to actions from the shared action factory or re-emit as this class's
 * signals. Upload and login state arrive over string-based connections from the cloud singleton's
 * object, and project name and edit state come from the factory's object. Uploads are shown in a
 * popup list whose row count drives the indicator. Pressing, dragging and double-clicking on the
 * bar move or resize the top-level window.
 */
#include "KsNavigateBar.h"

#include "IKsActionFactory.h"
#include "KsLoginWidget.h"
#include "KsUploadInfoButton.h"
#include "KsUploadListWidget.h"
#include "KsWindowActions.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using KsWindowActions::factory;
using KsWindowActions::sendUsage;
using KsWindowActions::trigger;

// %1 is the font size and %2 the return button's left padding, both filled from scaled() in the
// constructor.
const char kStyleA[]
    = "QWidget#navigateBar{background-color:#222222;}QWidget#wdLine{background-color: #000000;}"
      "QWidget{border:none;}QPushButton,QLabel,QMenu{font: %1px; font-family: Microsoft YaHei; "
      "color:#999999;background-color:transparent;}"
      "QPushButton#m_pbReturn{border-image: url(:/img/images/effect_title/logo.png);padding-left:%2px;}"
      "QPushButton#m_pbReturn:hover{border-image: url(:/img/images/effect_title/logo.png);}"
      "QPushButton#m_pbReturn:pressed{border-image: url(:/img/images/effect_title/logo.png);}"
      "QPushButton#m_pbFile,QPushButton#m_pbEdit,QPushButton#m_pGuideBtn{color:#999999;}"
      "QPushButton#m_pbFile:hover,QPushButton#m_pbEdit:hover,QPushButton#m_pGuideBtn:hover{color:#eeeeee;}";
// %1 is a button's object name and %2 an image base name; the hover and pressed states use the
// same base with _hover and _press appended.
const char kWindowButton[] = "QPushButton#%1{border-image: url(:/img/images/effect_title/%2.png);}"
                             "QPushButton#%1:hover{border-image: url(:/img/images/effect_title/%2_hover.png);}"
                             "QPushButton#%1:pressed{border-image: url(:/img/images/effect_title/%2_press.png);}";
const char kToolTip[] = "QToolTip{ background:rgba(0,0,0,0); color: #fcfcfc;border-image: "
                        "url(:/img/images/main_widget/ID_TOOPTIP_TOP.png);}";
// Each %n here is filled by the constructor's loop in order: %1 borders and separator height, %2
// radius and item margin, %3 font and arrow size, %4 side margins, %5 separator margin, %6 the
// history menu's left margin, %7 history item margin.
const char kStyleB[] = "QMenu{background-color: #434343;border:%1px solid rgba(0,0,0,60);border-radius:%2px;"
                       "padding-top:%2px;font-size: %3px; font-family: Microsoft YaHei; color:#e4e4e4;}"
                       "QMenu::item:enabled:selected{color:#7de9ff;}QMenu::item:enabled:hover{color:#7de9ff;}"
                       "QMenu::item:disabled{color:#747474}QMenu::item {margin:%2px %4px %2px %4px;}"
                       "QMenu::separator{height:%1px; background-color:#343434; margin:%5px 0 %5px 0;}"
                       "QMenu#m_mnHistory{margin-left:%6px;padding:0 0 %4px 0;}"
                       "QMenu#m_mnHistory::item{margin:%7px %4px %7px %4px;}"
                       "QMenu::right-arrow{width:%3px;height:%3px;}";
// Restyles only m_pbNormal; %1 picks window_to_normal or window_to_max.
const char kNormalButton[]
    = "QPushButton#m_pbNormal{border-image: url(:/img/images/effect_title/%1.png);}"
      "QPushButton#m_pbNormal:hover{border-image: url(:/img/images/effect_title/%1_hover.png);}"
      "QPushButton#m_pbNormal:pressed{border-image: url(:/img/images/effect_title/%1_press.png);}";
// How long a finished upload's full bar stays visible before its row is removed.
constexpr int kFinishHoldMs = 200;

} // namespace

// A missing or non-numeric scalefactor property converts to 0, and any non-positive value falls
// back to 1.0.
KsNavigateBar::KsNavigateBar(QWidget *parent)
    : QWidget(parent)
    , m_scale(qApp->property("scalefactor").toDouble() > 0 ? qApp->property("scalefactor").toDouble() : 1.0)
{
    setObjectName(QStringLiteral("navigateBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(scaled(40));
    // Order matters: the layout places the widgets that buildWidgets creates, and the menu
    // builders run before connectOutside and connectSlotsByName.
    buildWidgets();
    buildLayout();
    buildFileMenu();
    buildEditMenu();
    // scaled(0) yields 1, not 0, so the return button always gets at least 1px of padding.
    QString style = QString::fromLatin1(kStyleA).arg(scaled(14)).arg(scaled(0));
    style += QString::fromLatin1(kWindowButton).arg(QStringLiteral("m_pbMin"), QStringLiteral("min"));
    style += QString::fromLatin1(kWindowButton).arg(QStringLiteral("m_pbNormal"), QStringLiteral("window_to_normal"));
    style += QString::fromLatin1(kWindowButton).arg(QStringLiteral("m_pbClose"), QStringLiteral("close"));
    style += QString::fromLatin1(kToolTip);
    QString menus = QString::fromLatin1(kStyleB);
    // Each arg call fills the lowest remaining placeholder, so %1..%7 get scaled 1,4,14,12,7,3,2;
    // at scale 1.5 that is 1,6,21,18,10,4,3.
    for (int n : { 1, 4, 14, 12, 7, 3, 2 })
        menus = menus.arg(scaled(n));
    setStyleSheet(style + menus);
    connectOutside();
    // Binds the on_<objectName>_<signal> slots below, such as on_m_pbFile_clicked, to children by
    // object name. The names must therefore be set first. m_pbMin and m_pbNormal are wired by hand
    // in connectOutside instead.
    QMetaObject::connectSlotsByName(this);
    // Runs after connectOutside, so a login result sent back through sgnlUserLoginResult already
    // reaches m_login.
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->checkLoginStatus();
}

KsNavigateBar::~KsNavigateBar() = default;

int KsNavigateBar::scaled(int n) const
{
    // Truncates, then clamps to at least 1: at scale 1.25, 14 gives 17 and 0 gives 1.
    return std::max(1, int(n * m_scale));
}

// A width or height of 0 or less leaves that dimension free for the layout.
QPushButton *KsNavigateBar::makeButton(const QString &name, int width, int height)
{
    auto *button = new QPushButton(this);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    if (width > 0)
        button->setFixedWidth(width);
    if (height > 0)
        button->setFixedHeight(height);
    return button;
}

void KsNavigateBar::buildWidgets()
{
    m_return = makeButton(QStringLiteral("m_pbReturn"), scaled(30), scaled(22));
    m_file = makeButton(QStringLiteral("m_pbFile"), scaled(30), 0);
    m_file->setText(tr("ID_FILE"));
    m_edit = makeButton(QStringLiteral("m_pbEdit"), scaled(30), 0);
    m_edit->setText(tr("ID_EDIT"));
    m_guide = makeButton(QStringLiteral("m_pGuideBtn"), scaled(30), 0);
    m_guide->setText(tr("ID_HELP"));
    m_title = new QLabel(tr("ID_TAVOZEB_EDIT"), this);
    m_title->setObjectName(QStringLiteral("m_lbTitle"));
    m_title->setFocusPolicy(Qt::NoFocus);
    m_uploadInfo = new KsUploadInfoButton(this);
    m_uploadInfo->setObjectName(QStringLiteral("m_pbUploadInfo"));
    m_uploadInfo->setFixedSize(scaled(164), scaled(16));
    m_uploadInfo->hide();
    m_login = new KsLoginWidget(m_scale, this);
    m_login->setToolTip(tr("ID_TIP_LOGIN"));
    m_login->setStyleSheet(QStringLiteral("QToolTip{ background:#434343; color: #fcfcfc;}"));
    m_min = makeButton(QStringLiteral("m_pbMin"), scaled(16), scaled(16));
    m_min->setToolTip(tr("ID_TIP_MIN"));
    m_normal = makeButton(QStringLiteral("m_pbNormal"), scaled(16), scaled(16));
    // The checked state doubles as the "normal" flag handed to onResizeMainWindow, both by clicks
    // and by double-clicks on the bar.
    m_normal->setCheckable(true);
    m_normal->setChecked(false);
    m_normal->setToolTip(tr("ID_TIP_NORMAL"));
    m_close = makeButton(QStringLiteral("m_pbClose"), scaled(16), scaled(16));
    m_close->setToolTip(tr("ID_TIP_CLOSE"));
    m_uploadList = new KsUploadListWidget(this);
    m_uploadList->hide();
}

void KsNavigateBar::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(scaled(10));
    auto *left = new QHBoxLayout;
    left->setContentsMargins(scaled(16), scaled(0), 0, scaled(0));
    left->setSpacing(scaled(20));
    // The casts give the initializer list one element type so it can be deduced.
    for (QWidget *w : { static_cast<QWidget *>(m_return), static_cast<QWidget *>(m_file),
             static_cast<QWidget *>(m_edit), static_cast<QWidget *>(m_guide) })
        left->addWidget(w);
    left->addStretch();
    auto *right = new QHBoxLayout;
    right->setContentsMargins(0, 0, scaled(12), 0);
    right->setSpacing(scaled(10));
    right->addStretch();
    for (QWidget *w : { static_cast<QWidget *>(m_uploadInfo), static_cast<QWidget *>(m_login),
             static_cast<QWidget *>(m_min), static_cast<QWidget *>(m_normal), static_cast<QWidget *>(m_close) })
        right->addWidget(w);
    // Equal stretch on both side layouts keeps the title centred regardless of how many right-hand
    // widgets are visible.
    row->addLayout(left, 1);
    row->addWidget(m_title, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    row->addLayout(right, 1);
    outer->addLayout(row);
}

QMenu *KsNavigateBar::makeMenu(const QString &name)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(name);
    // Frameless, translucent and shadowless, so the stylesheet's border-radius gives rounded
    // corners with no system frame behind them.
    menu->setAttribute(Qt::WA_TranslucentBackground);
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    return menu;
}

void KsNavigateBar::buildFileMenu()
{
    m_fileMenu = makeMenu(QStringLiteral("m_mnFile"));
    m_fileMenu->setFixedWidth(scaled(210));
    QAction *create = m_fileMenu->addAction(tr("ID_FILE_NEW"));
    create->setShortcut(QKeySequence::New);
    connect(create, &QAction::triggered, this, [] {
        sendUsage(QStringLiteral("id_click_editmenu_newproject"));
        trigger(factory()->getActionProjectNew(true));
    });
    QAction *open = m_fileMenu->addAction(tr("ID_FILE_OPEN"));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, [] {
        sendUsage(QStringLiteral("id_click_editmenu_openproject"));
        trigger(factory()->getActionProjectOpen(QString()));
    });
    m_historyMenu = makeMenu(QStringLiteral("m_mnHistory"));
    m_historyMenu->setTitle(tr("ID_FILE_HISTORY"));
    m_fileMenu->addMenu(m_historyMenu);
    // The history submenu is rebuilt every time it is about to appear, so it always reflects the
    // factory's current list.
    connect(m_historyMenu, &QMenu::aboutToShow, this, &KsNavigateBar::loadHistory);
    m_fileMenu->addSeparator();
    // Factory actions may be null, in which case they are simply left out of the menu.
    if (QAction *save = factory()->getActionProjectSave())
        m_fileMenu->addAction(save);
    if (QAction *saveAs = factory()->getActionProjectSaveAs())
        m_fileMenu->addAction(saveAs);
    m_fileMenu->addSeparator();
    QAction *import = m_fileMenu->addAction(tr("ID_IMPORT_SOURCE"));
    connect(import, &QAction::triggered, this, [] {
        sendUsage(QStringLiteral("id_click_editmenu_addsource"));
        trigger(factory()->getActionSourceAdd(QStringList(), true));
    });
    m_exportAction = m_fileMenu->addAction(tr("ID_EXPORT_VIDEO"));
    connect(m_exportAction, &QAction::triggered, this, [this] {
        sendUsage(QStringLiteral("id_click_editmenu_export"));
        emit sgnlVideoExport();
    });
    m_fileMenu->addSeparator();
    QAction *settings = m_fileMenu->addAction(tr("ID_ZEB_EDIT_SETTING"));
    connect(settings, &QAction::triggered, this, &KsNavigateBar::sgnlSettingClicked);
    m_fileMenu->addSeparator();
    QAction *exit = m_fileMenu->addAction(tr("ID_EXIT_APP"));
    // Exit goes through the same checks as the close button.
    exit->setShortcut(QKeySequence(QStringLiteral("Alt+F4")));
    connect(exit, &QAction::triggered, this, &KsNavigateBar::on_m_pbClose_clicked);
}

void KsNavigateBar::buildEditMenu()
{
    m_editMenu = makeMenu(QStringLiteral("m_mnEdit"));
    m_editMenu->setFixedWidth(scaled(156));
    IKsActionFactory *f = factory();
    // All seven are added disabled, presumably for the code that owns them to enable later. Null
    // entries are skipped.
    const QList<QAction *> actions = { f->getActionUndo(), f->getActionRedo(), f->getActionCopy(), f->getActionCut(),
        f->getActionPaste(), f->getActionVideoSeg(), f->getActionDel() };
    for (QAction *action : actions) {
        if (!action)
            continue;
        action->setEnabled(false);
        m_editMenu->addAction(action);
        // Also added to the bar itself, so their shortcuts respond whenever this window is active,
        // not only while the menu is open.
        addAction(action);
    }
}

void KsNavigateBar::connectOutside()
{
    // Without a cloud instance, the upload and login signals stay unconnected and the indicator
    // never appears.
    if (IKsClound *cloud = IKsClound::getInstance()) {
        QObject *panel = cloud->getObject();
        // String-based connections are checked only at run time; each signature text must match
        // the sender's declaration exactly or the connection silently fails with a warning.
        connect(panel, SIGNAL(sgnlUploadStart(QString, bool, IKsClound::FileInfo)), this,
            SLOT(onUploadStart(QString, bool, IKsClound::FileInfo)));
        connect(panel, SIGNAL(sgnlUploadProgress(QString, int)), this, SLOT(onUploadProgress(QString, int)));
        connect(panel, SIGNAL(sgnlUploadFinished(QString, bool)), this, SLOT(onUploadFinished(QString, bool)));
        connect(panel, SIGNAL(sgnlError(QString, int)), this, SLOT(onError(QString, int)));
        connect(panel, SIGNAL(sgnlUserLoginResult(bool, QString, QString)), m_login,
            SLOT(setUserLoginResult(bool, QString, QString)));
    }
    QObject *model = factory()->getObject();
    connect(model, SIGNAL(sgnlProjectEditChanged(bool)), this, SLOT(onProjectEditChanged(bool)));
    connect(model, SIGNAL(sgnlProjectNameChanged(QString)), this, SLOT(onProjectNameChanged(QString)));
    // A retry re-sends the upload by its index; the row stays in the list and is updated by later
    // progress signals.
    connect(m_uploadList, &KsUploadListWidget::sgnlRetry, this, [](const QString &index) {
        sendUsage(QStringLiteral("id_click_export_upload_retry"));
        IKsClound::getInstance()->reUpload(index);
    });
    connect(m_uploadList, &KsUploadListWidget::sgnlCancel, this, &KsNavigateBar::onCancelClicked);
    connect(m_login, &KsLoginWidget::sigLoggedIn, this, &KsNavigateBar::onUserLogin);
    connect(m_login, &KsLoginWidget::sigLoggedOut, this, &KsNavigateBar::onUserLogout);
    connect(m_guide, &QPushButton::clicked, this, &KsNavigateBar::sigToOpenGuide);
    connect(m_min, &QPushButton::clicked, this, &KsNavigateBar::sgnlMiniClicked);
    connect(m_normal, &QPushButton::clicked, this, &KsNavigateBar::onResizeMainWindow);
}

void KsNavigateBar::setExportEnabled(bool enabled)
{
    m_exportAction->setEnabled(enabled);
}

// Puts the maximise button back to its unchecked look without emitting sgnlFullNormalClicked.
void KsNavigateBar::resetNormalButton()
{
    m_normal->setChecked(false);
    m_normal->setToolTip(tr("ID_TIP_NORMAL"));
    m_normal->setStyleSheet(QString::fromLatin1(kNormalButton).arg(QStringLiteral("window_to_normal")));
}

// The top-level widget is found once and cached, so a later reparenting is not followed.
QWidget *KsNavigateBar::getTopWidget()
{
    if (!m_topWidget) {
        qDebug() << "KsNavigateBar::getTopWidget";
        QWidget *w = this;
        while (w->parentWidget())
            w = w->parentWidget();
        m_topWidget = w;
    }
    return m_topWidget;
}

QString KsNavigateBar::title() const
{
    return m_title->text();
}

// Upload signals are shared by the cloud object; only indices the factory knows are shown here.
bool KsNavigateBar::isOwnUpload(const QString &index) const
{
    if (factory()->hasUploadId(index))
        return true;
    qDebug() << index << "no add. return.";
    return false;
}

void KsNavigateBar::showCounts()
{
    // The rows are the truth: whatever finished, failed or was cancelled, "(n/n)" shows them.
    m_uploadCount = m_uploadList->itemCount();
    m_uploadInfo->setCounts(m_uploadCount, m_uploadCount);
    if (m_uploadCount == 0) {
        m_uploadInfo->hide();
        m_uploadList->hide();
    }
}

// A repeated start for an index already listed is ignored, so the row count is not inflated.
void KsNavigateBar::onUploadStart(QString index, bool succeed, IKsClound::FileInfo info)
{
    qDebug() << "KsNavigateBar::onUploadStart" << index << succeed;
    if (!isOwnUpload(index))
        return;
    if (m_uploadList->containsItem(index)) {
        qDebug() << "contains. return.";
        return;
    }
    // The file size is narrowed to int for the list.
    m_uploadList->addItem(index, info.fileName, int(info.fileSize));
    m_uploadInfo->setProgress(0);
    showCounts();
    if (m_uploadInfo->isHidden())
        m_uploadInfo->show();
}

// Progress for an index with no row, such as one already cancelled, is dropped.
void KsNavigateBar::onUploadProgress(QString index, int val)
{
    if (!isOwnUpload(index) || !m_uploadList->containsItem(index))
        return;
    m_uploadInfo->setProgress(val);
    m_uploadList->updateItem(index, val);
}

void KsNavigateBar::onUploadFinished(QString index, bool succeed)
{
    qDebug() << "KsNavigateBar::onUploadFinished" << index << succeed;
    if (!isOwnUpload(index) || !m_uploadList->containsItem(index))
        return;
    if (!succeed) {
        // A failed upload stays listed with its retry button.
        m_uploadList->setItemError(index, 0);
        return;
    }
    m_uploadInfo->setProgress(100);
    m_uploadList->updateItem(index, 100);
    // The full bar is held a moment so the user sees it complete.
    QTimer::singleShot(kFinishHoldMs, this, [this, index] { finishUpload(index); });
}

// Removing the last row brings the count to 0, which makes showCounts hide both the indicator and
// the list.
void KsNavigateBar::finishUpload(const QString &index)
{
    m_uploadList->removeItem(index);
    m_uploadInfo->setProgress(0);
    showCounts();
}

void KsNavigateBar::onError(QString index, int errType)
{
    qDebug() << "KsNavigateBar::onError" << index << errType;
    if (!isOwnUpload(index))
        return;
    // The error type is handed to the row; unlike the other handlers, this one does not check that
    // the row exists.
    m_uploadList->setItemError(index, errType);
}

// The row is removed before the cancel request, and the count is refreshed afterwards.
void KsNavigateBar::onCancelClicked(QString index)
{
    m_uploadList->removeItem(index);
    IKsClound::getInstance()->cancelUpload(index, true);
    showCounts();
}

void KsNavigateBar::onProjectNameChanged(QString name)
{
    qDebug() << "KsNavigateBar::onProjectNameChanged" << name;
    // Replaces the whole title, so any '*' edit mark is dropped until the next edit change.
    m_title->setText(name);
}

// Adds or removes a single trailing '*': "Demo" with true becomes "Demo*", true again leaves
// "Demo*", and false gives "Demo".
void KsNavigateBar::onProjectEditChanged(bool edit)
{
    qDebug() << "KsNavigateBar::onProjectEditChanged" << edit;
    QString text = m_title->text();
    const bool marked = text.endsWith(QLatin1Char('*'));
    if (edit && !marked)
        text += QLatin1Char('*');
    else if (!edit && marked)
        text.chop(1);
    m_title->setText(text);
}

void KsNavigateBar::onUserLogin()
{
    // Opens the cloud login over the factory's parent widget, then offers logging out in the
    // tooltip.
    IKsClound::getInstance()->showLogin(factory()->getParentWidget());
    m_login->setToolTip(tr("ID_LOGIN_OUT"));
}

void KsNavigateBar::onUserLogout()
{
    m_login->setToolTip(tr("ID_LOGIN_IN"));
}

void KsNavigateBar::on_m_pbReturn_clicked() { }

// The menu opens at the button's left edge, just below the bar. exec blocks until the menu closes,
// so callers' later lines run after that.
void KsNavigateBar::openMenuUnder(QPushButton *button, QMenu *menu)
{
    menu->exec(mapToGlobal(QPoint(button->x(), height())));
}

void KsNavigateBar::on_m_pbFile_clicked()
{
    qDebug() << "KsNavigateBar::on_m_pbFile_clicked";
    sendUsage(QStringLiteral("id_click_editmenu_file"));
    openMenuUnder(m_file, m_fileMenu);
    // Runs once the File menu has closed and sets the File button's hover colour.
    m_file->setStyleSheet(QStringLiteral("QPushButton#m_pbFile:hover{color:#eeeeee;}"));
}

void KsNavigateBar::on_m_pbEdit_clicked()
{
    qDebug() << "KsNavigateBar::on_m_pbEdit_clicked";
    openMenuUnder(m_edit, m_editMenu);
    // After the Edit menu closes, the File button's hover colour is set back to grey.
    m_file->setStyleSheet(QStringLiteral("QPushButton#m_pbFile:hover{color:#999999;}"));
}

void KsNavigateBar::on_m_pbClose_clicked()
{
    // Closing goes ahead only if both the download check and the save check return true; the save
    // check runs only when the first passes.
    bool ok = IKsClound::getInstance()->isDownloading(true);
    if (ok)
        ok = factory()->checkSaved();
    qDebug() << "KsNavigateBar::on_m_pbClose_clicked" << ok;
    if (!ok)
        return;
    // The auto-save file is cleared only on a confirmed close, just before the close signal.
    factory()->clearAutoSaveFile(true);
    emit sgnlCloseClicked();
}

void KsNavigateBar::on_m_pbUploadInfo_clicked()
{
    qDebug() << "KsNavigateBar::on_m_pbUploadInfo_clicked";
    // Aligns the list's right edge with the indicator's right edge at the bar's bottom: with right
    // 500 and list width 300, x is 200.
    const QPoint topRight = mapToGlobal(QPoint(m_uploadInfo->geometry().right(), height()));
    m_uploadList->move(topRight.x() - m_uploadList->width(), topRight.y());
    m_uploadList->show();
}

void KsNavigateBar::onResizeMainWindow(bool normal)
{
    qDebug() << "KsNavigateBar::onResizeMainWindow";
    // A checked button means the window is in normal size, so it shows the maximise image and tip.
    const QString name = normal ? QStringLiteral("window_to_max") : QStringLiteral("window_to_normal");
    m_normal->setToolTip(normal ? tr("ID_TIP_MAX") : tr("ID_TIP_NORMAL"));
    m_normal->setStyleSheet(QString::fromLatin1(kNormalButton).arg(name));
    emit sgnlFullNormalClicked(normal);
}

void KsNavigateBar::loadHistory()
{
    qDebug() << "KsNavigateBar::loadHistory";
    // QMenu::clear deletes the old actions, along with their connections, before the list is
    // rebuilt.
    m_historyMenu->clear();
    sendUsage(QStringLiteral("id_click_editmenu_history"));
    const QStringList paths = factory()->getHistoryFiles();
    for (const QString &path : paths) {
        QAction *item = m_historyMenu->addAction(path);
        // Each entry captures its own path and opens that project through the factory.
        connect(item, &QAction::triggered, this, [path] { trigger(factory()->getActionProjectOpen(path)); });
    }
    // With no history, only the placeholder is shown and no clear entry is offered.
    if (paths.isEmpty()) {
        m_historyMenu->addAction(tr("ID_NO_HISTORY"));
        return;
    }
    m_historyMenu->addSeparator();
    QAction *clear = m_historyMenu->addAction(tr("ID_CLEAR_HISTORY"));
    connect(clear, &QAction::triggered, this, &KsNavigateBar::clearHistory);
}

void KsNavigateBar::clearHistory()
{
    sendUsage(QStringLiteral("id_click_editmenu_clear_history"));
    // The placeholder and the clear entry added here have no connections; they are replaced when
    // loadHistory rebuilds the menu on its next showing.
    m_historyMenu->clear();
    m_historyMenu->addAction(tr("ID_NO_HISTORY"));
    m_historyMenu->addSeparator();
    m_historyMenu->addAction(tr("ID_CLEAR_HISTORY"));
    factory()->clearHistoryFiles();
}

void KsNavigateBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The tooltip follows the application's ID_USER_LOGIN property each time the bar is shown.
    m_login->setToolTip(qApp->property("ID_USER_LOGIN").toBool() ? tr("ID_LOGIN_OUT") : tr("ID_LOGIN"));
}

void KsNavigateBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The press point and the window position are recorded together, so moves apply only the
        // offset from the press.
        m_pressGlobal = event->globalPos();
        m_windowAtPress = getTopWidget()->pos();
        m_dragging = true;
    }
    QWidget::mousePressEvent(event);
}

void KsNavigateBar::mouseMoveEvent(QMouseEvent *event)
{
    QWidget *top = getTopWidget();
    // The window is moved only when the left button alone is held and the window is not maximised:
    // with the window at (100,50), a press at (300,20) and the mouse at (350,40), it goes to
    // (150,70).
    if (m_dragging && event->buttons() == Qt::LeftButton && !top->isMaximized())
        top->move(m_windowAtPress + event->globalPos() - m_pressGlobal);
    QWidget::mouseMoveEvent(event);
}

void KsNavigateBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void KsNavigateBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Ends any drag and toggles the normal state as a click on m_normal would, emitting the same
    // signal.
    m_dragging = false;
    m_normal->setChecked(!m_normal->isChecked());
    onResizeMainWindow(m_normal->isChecked());
    QWidget::mouseDoubleClickEvent(event);
}
