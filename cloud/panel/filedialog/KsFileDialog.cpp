// KsFileDialog: the frame, running the dialog, OK, Cancel, the keyboard and the message box.
#include "KsFileDialog.h"

#include "IKsCloudDriveManager.h"
#include "IKsClound.h"
#include "KsFileDialogFilter.h"
#include "KsFileDialogPass.h"
#include "KsFileDialogPath.h"
#include "KsFileDialogState.h"
#include "KsFileDialogTitle.h"
#include "KsFileDialogView.h"
#include "KsMessageWidget.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMovie>
#include <QScreen>
#include <QScroller>

// Place id of the cloud drive; sltOk compares against the same text.
const QString KsFileDialog::kCloud = QStringLiteral("ID_OPEN_CLOUD");

KsFileDialog::KsFileDialog(QWidget *parent)
    : KsBaseDialog(parent, true)
{
    // Pops the most recent application override cursor, so the dialog does not open under it.
    QApplication::restoreOverrideCursor();
    setWindowModality(Qt::WindowModal);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen the width is 0, which gives scale 0.8.
    m_scale = computeScale(screen ? screen->availableGeometry().width() : 0);
    // At scale 0.8 the 803 by 587 frame becomes int(642.4) by int(469.6), that is 642 by 469.
    setFixedSize(int(803 * m_scale), int(587 * m_scale));

    // If the style sheet cannot be opened, the dialog keeps the default look.
    QFile style(QStringLiteral(":/rc/config/KsBrowseDialog.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));

    // buildLayout creates the parts that initPlaces and connectParts then use, so this order is
    // required.
    buildLayout();
    initPlaces();
    connectParts();
    m_loading = new QMovie(QStringLiteral(":/rc/icon/ID_WAIT.gif"), QByteArray(), this);
    m_view->setFocus(Qt::OtherFocusReason);
}

// The placeholder folder belongs to this dialog's listings; the dialog also removes it on
// every way out, so this only covers a dialog destroyed without OK or Cancel.
KsFileDialog::~KsFileDialog()
{
    removeCloudTemp();
}

// Worked values: 3840 or wider gives 2.0, 1920 gives 1.0, and 1366 or narrower gives 0.8.
double KsFileDialog::computeScale(int width)
{
    if (width >= 3840)
        return 2.0;
    if (width > 1366)
        return 1.0;
    return 0.8;
}

// The object name lets the style sheet's selectors reach each box; zero margins keep the part
// flush.
QWidget *KsFileDialog::addContainer(QWidget *content, const char *name, QWidget *part)
{
    auto *container = new QWidget(content);
    container->setObjectName(QLatin1String(name));
    auto *row = new QHBoxLayout(container);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(part);
    return container;
}

void KsFileDialog::buildLayout()
{
    const double s = m_scale;
    auto *content = new QWidget(this);
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    m_title = new KsFileDialogTitle(content, s);
    QWidget *titleBox = addContainer(content, "titlewgt", m_title);
    titleBox->setFixedHeight(int(39 * s));
    // Grid: the title spans row 0; places fill column 0 of rows 1 and 2; the path bar and view sit
    // in column 1 of rows 1 and 2; the filter spans row 3.
    grid->addWidget(titleBox, 0, 0, 1, 2);

    m_pass = new KsFileDialogPass(content, s);
    QWidget *passBox = addContainer(content, "passwgt", m_pass);
    passBox->setFixedWidth(int(152 * s));
    grid->addWidget(passBox, 1, 0, 2, 1);

    m_pathBar = new KsFileDialogPath(content, s);
    m_pathBar->setBackEnabled(false);
    m_pathBar->setSelectAllVisible(false);
    QWidget *pathBox = addContainer(content, "pathwgt", m_pathBar);
    pathBox->setFixedHeight(int(38 * s));
    grid->addWidget(pathBox, 1, 1, 1, 1);

    m_view = new KsFileDialogView(content, s);
    QWidget *viewBox = addContainer(content, "View", m_view);
    viewBox->layout()->setSpacing(0);
    QScroller::grabGesture(m_view, QScroller::TouchGesture);
    grid->addWidget(viewBox, 2, 1, 1, 1);

    m_filter = new KsFileDialogFilter(content, s);
    QWidget *filterBox = addContainer(content, "filterwgt", m_filter);
    filterBox->setFixedHeight(int(98 * s));
    grid->addWidget(filterBox, 3, 0, 1, 2);

    connect(m_pathBar, &KsFileDialogPath::sigCurDisplayMode, this, &KsFileDialog::slotDisplayModeChanged);
    connect(m_pathBar, &KsFileDialogPath::sigSelAllStatusChanged, this, &KsFileDialog::slotSelAllStatusChanged);
    setMovable(false);
    addContentWidget(content);
}

void KsFileDialog::connectParts()
{
    connect(m_filter, &KsFileDialogFilter::sgl_ChangeFilter, this, &KsFileDialog::sltChangeFilter);
    connect(m_filter, &KsFileDialogFilter::sgl_Ok, this, &KsFileDialog::sltOk);
    connect(m_filter, &KsFileDialogFilter::sgl_Cancle, this, &KsFileDialog::sltClose);
    connect(m_title, &KsFileDialogTitle::sgl_Close, this, &KsFileDialog::sltClose);
    connect(m_pass, &KsFileDialogPass::sgl_ChangePass, this, &KsFileDialog::sltChangePass);
    connect(m_pathBar, &KsFileDialogPath::sgl_BackHistory, this, &KsFileDialog::sltBackHistory);
    connect(m_pathBar, &KsFileDialogPath::sgl_ChangePath, this, &KsFileDialog::sltPathChangePath);
    connect(m_view, &KsFileDialogView::sgl_OpenDir, this, &KsFileDialog::sltChangePath);
    connect(m_view, &KsFileDialogView::sgl_OpenFile, this, &KsFileDialog::slotOpenFile);
    connect(m_view, &KsFileDialogView::sgl_SelectedFile, this, &KsFileDialog::sltSelectedFile);
    connect(m_view, &KsFileDialogView::sgl_SelectedDir, this, &KsFileDialog::sltSelectDir);
    connect(m_view, &KsFileDialogView::sgl_Login, this, &KsFileDialog::sltLogin);
    connect(m_view, &KsFileDialogView::sgl_CancelSelAll, this, &KsFileDialog::slotCancelSelAll);
    connect(m_view, &KsFileDialogView::sgl_MultiUnselectAll, this, &KsFileDialog::slotMultiUnselectAll);
    connect(m_view, &KsFileDialogView::sgl_ItemListSelectedAll, this, &KsFileDialog::slotItemListSelectedAll);
    connect(m_view, &KsFileDialogView::sgl_ItemThumbSelectedAll, this, &KsFileDialog::slotItemThumbSelectedAll);
    // The path bar's select-all box follows the view directly.
    QObject::connect(m_view, SIGNAL(sgl_SetUnselectAllStatus()), m_pathBar, SLOT(slotSetUnSelectAllStatus()));
}

void KsFileDialog::setNetManagers(IKsCloudDriveManager *cloudDrive, IKsClound *panel)
{
    // With either manager null nothing is stored or connected, and the dialog stays without
    // network.
    if (!cloudDrive || !panel)
        return;
    m_networkReady = true;
    m_cloudDrive = cloudDrive;
    m_panel = panel;
    readUserId();
    // Queued, so a login change is handled after the event that raised it returns.
    connect(panel->getObject(), SIGNAL(sgnlLoginStateChanged(bool)), this, SLOT(sltLoginStateChanged(bool)),
        Qt::QueuedConnection);
    QObject *drive = cloudDrive->getObject();
    connect(drive, SIGNAL(sglHttpConnectError()), this, SLOT(slotHttpConnectError()));
    connect(drive, SIGNAL(sglgetFileAndFolderInfo(QJsonObject, QMap<QString, QString>)), this,
        SLOT(slotGetFileAndFolderInfo(QJsonObject, QMap<QString, QString>)));
}

void KsFileDialog::setDefaultFileName(const QString &name)
{
    // From now on Return means OK instead of opening the current item.
    m_fileNameGiven = true;
    m_filter->setFileName(name);
}

void KsFileDialog::setFileNameEditable(bool editable)
{
    m_filter->setFileNameEnabled(editable);
}

void KsFileDialog::setMultiSelect()
{
    m_multiSelect = true;
    m_view->setMultiSelect(true);
    m_pathBar->setMultiSelect(true);
    m_pathBar->setSelectAllVisible(true);
}

void KsFileDialog::setPlacesEnabled(bool localEnabled, bool cloudEnabled)
{
    m_pass->setPlacesEnabled(localEnabled, cloudEnabled);
}

void KsFileDialog::resetLocation()
{
    // Clears both this dialog's history and the shared last path, so the next listing does not
    // reuse them.
    m_history.clear();
    KsFileDialogState::instance().lastPath.clear();
}

QStringList KsFileDialog::execOpen(
    QWidget *parent, int fileType, const QString &caption, const QString &dir, const QString &filter)
{
    // Mode 0 is open and 1 is save; sltOk branches on it.
    run(parent, 0, fileType, caption, dir, filter);
    return m_resultPaths;
}

QString KsFileDialog::execSave(
    QWidget *parent, int fileType, const QString &caption, const QString &dir, const QString &filter)
{
    run(parent, 1, fileType, caption, dir, filter);
    return m_selectedPath;
}

void KsFileDialog::run(
    QWidget *parent, int mode, int fileType, const QString &caption, const QString &dir, const QString &filter)
{
    // Reparenting keeps the current window flags, so the frame stays the same.
    if (parent && parent != parentWidget())
        setParent(parent, windowFlags());
    m_mode = mode;
    m_view->setThumbnailOption(fileType);
    prepare(fileType, caption, dir, filter);

    show();
    QEventLoop loop;
    connect(this, &QDialog::accepted, &loop, &QEventLoop::quit);
    connect(this, &QDialog::rejected, &loop, &QEventLoop::quit);
    // A dialog that ended while it was being prepared (nothing to wait for) does not loop.
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    // On Cancel, close or a rejected ending, both results are emptied, so callers get an empty
    // list or string.
    if (result() == QDialog::Rejected) {
        m_selectedPath.clear();
        m_resultPaths.clear();
    }
    m_busy = false;
}

void KsFileDialog::keepDisplayMode()
{
    KsFileDialogState::instance().displayMode = m_pathBar->displayMode();
}

void KsFileDialog::sltOk()
{
    if (checkFileName()) {
        // The cloud branch is chosen by the place id alone.
        const bool cloud = m_selectedPlace == QLatin1String("ID_OPEN_CLOUD");
        if (m_mode == 0) {
            if (cloud)
                acceptOpenCloud();
            else
                acceptOpenLocal();
        } else {
            if (cloud)
                acceptSaveCloud();
            else
                acceptSaveLocal();
        }
    }
    // Runs whether or not the name check passed, so a refused OK still saves the display mode and
    // removes the placeholder folder.
    keepDisplayMode();
    removeCloudTemp();
}

bool KsFileDialog::checkFileName()
{
    // The check passes when a name is typed or the name field is disabled.
    if (!m_filter->fileName().isEmpty() || !m_filter->isFileNameEnabled())
        return true;
    showError(tr("ID_RES_SELECTFILE"));
    m_filter->focusFileName();
    m_busy = false;
    return false;
}

void KsFileDialog::sltClose()
{
    keepDisplayMode();
    removeCloudTemp();
    reject();
}

void KsFileDialog::keyPressEvent(QKeyEvent *event)
{
    // Only Ctrl exactly; Ctrl+Shift+A falls through to the base handler.
    if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
        m_pathBar->setSelectAllChecked(true);
        m_view->selectAll(true);
        return;
    }
    // Only Key_Return is handled here; the keypad's Key_Enter goes to the base handler.
    if (event->key() == Qt::Key_Return) {
        if (m_fileNameGiven)
            sltOk();
        else
            m_view->openCurrent();
        return;
    }
    // Escape included: the dialog's own Escape handling would reject it.
    QWidget::keyPressEvent(event);
}

void KsFileDialog::showError(const QString &text)
{
    KsMessageWidget box(this, m_scale, 2, true);
    box.setCloseIcon(QStringLiteral(":/rc/icon/ID_CLOSED_TITLEBAR"));
    box.setTitle(tr("ID_MEDIA_EXPORT_FAIL_TIP"));
    box.setCancelVisible(false);
    box.setPixmapMessage(QString(), QString(), text);
    box.exec();
}

bool KsFileDialog::confirmReplace()
{
    KsMessageWidget box(this, m_scale, 2, true);
    box.setCloseIcon(QStringLiteral(":/rc/icon/ID_CLOSED_TITLEBAR"));
    box.setTitle(tr("ID_MEDIA_EXPORT_FAIL_TIP"));
    box.setMessage(QString(), QString(), { tr("ID_RES_FILEEXIT") });
    // Only an exec() result of 1 confirms; any other answer returns the focus to the name field.
    if (box.exec() == 1)
        return true;
    m_filter->focusFileName();
    m_busy = false;
    return false;
}

// Shows the message, then puts the focus back on the name field and clears m_busy so OK can be
// pressed again.
void KsFileDialog::refuse(const QString &text)
{
    showError(text);
    m_filter->focusFileName();
    m_busy = false;
}
