/*
 * Builds one media-list row and keeps its look in step with selection, renaming and upload state.
 * setSelected colours the row and shows the rename button only when no upload runs. The rename
 * button puts the name editor into editing mode, and onEditingFinished reports a changed name
 * through sigRenamed. Upload progress drives the bar: 0 shows it with the cancel button, 1 to 99
 * fill it, and 100 or more end it after a short pause. Uploading is read from the bar's
 * visibility, so the bar is the only upload state the row keeps.
 */
#include "KsListItemWidget.h"

#include "IKsClound.h"
#include "KsLibraryResources.h"
#include "KsLineEdit.h"
#include "KsWidgetHelpers.h"

#include <QDebug>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>
#include <QTimer>

namespace {

// How long a finished or failed upload keeps its bar before the row returns to idle.
constexpr int kUploadEndPauseMs = 200;

// Name editor looks: idle; idle after an edit, with a grey text colour fixed on the editor; and
// editing, on a white rounded background.
const char kNameIdleStyle[] = "QLineEdit{background:transparent;border:none;}";
const char kNameIdleAfterEditStyle[] = "QLineEdit{background:transparent;border:none;color:#cccccc;}";
const char kNameEditStyle[] = "QLineEdit{background:#ffffff;border:none;border-radius:4px;color:#000000;}";

// The same per-state border-image rules as the option bar, without a disabled picture.
QString buttonStyle(const QString &picture)
{
    const QString base = QStringLiteral(":/images/file_av_login/") + picture;
    return QStringLiteral("QPushButton{border-image:url(%1.png);}"
                          "QPushButton:hover{border-image:url(%1_hover.png);}"
                          "QPushButton:pressed{border-image:url(%1_press.png);}")
        .arg(base);
}

// The suffix with its dot, and the name with every occurrence of that suffix removed.
void splitFileName(const QString &path, QString *name, QString *suffix)
{
    // Example: "clip.mp4" gives the name "clip" and the suffix ".mp4".
    const QFileInfo info(path);
    *suffix = QStringLiteral(".") + info.suffix();
    *name = info.fileName();
    name->remove(*suffix, Qt::CaseSensitive);
}

} // namespace

KsListItemWidget::KsListItemWidget(
    const QString &index, const QString &path, qint64 sizeBytes, int durationMs, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
    , m_path(path)
{
    KsLibraryResources::init();
    // Whole seconds, truncated: 61999 ms gives 61.
    m_durationSec = durationMs / 1000;
    setMouseTracking(true);
    initUI(QFileInfo(path).fileName(), sizeText(sizeBytes), durationText(durationMs));
}

QString KsListItemWidget::sizeText(qint64 bytes)
{
    constexpr qint64 kKiB = 1024;
    constexpr qint64 kMiB = kKiB * 1024;
    constexpr qint64 kGiB = kMiB * 1024;
    // Each step divides by a power of 1024 and keeps two decimals: 1572864 bytes gives "1.50MB",
    // and 1023 gives "1023B".
    if (bytes >= kGiB)
        return QStringLiteral("%1GB").arg(double(bytes) / kGiB, 0, 'f', 2);
    if (bytes >= kMiB)
        return QStringLiteral("%1MB").arg(double(bytes) / kMiB, 0, 'f', 2);
    if (bytes >= kKiB)
        return QStringLiteral("%1KB").arg(double(bytes) / kKiB, 0, 'f', 2);
    return QStringLiteral("%1B").arg(bytes);
}

QString KsListItemWidget::durationText(int durationMs)
{
    // Zero gives an empty text, which initUI uses to hide the duration label.
    if (durationMs == 0)
        return QString();
    // QTime wraps after a day; 3723000 ms gives "01:02:03".
    return QTime(0, 0, 0, 0).addMSecs(durationMs).toString(QStringLiteral("HH:mm:ss"));
}

bool KsListItemWidget::isUploading() const
{
    // True exactly while the bar is visible: onProgressChanged(0) shows it, and endUploadLook
    // hides it.
    return !m_progressBar->isHidden();
}

void KsListItemWidget::initUI(const QString &fileName, const QString &sizeText, const QString &durationText)
{
    Q_UNUSED(fileName);
    const double s = KsWidgetHelpers::appScaleFactor();
    auto px = [s](double v) { return KsWidgetHelpers::scaled(v, s); };

    setFixedHeight(px(40));
    m_backWidget = new QWidget(this);
    m_backWidget->setObjectName(QStringLiteral("backWidget"));
    m_backWidget->setFixedSize(px(556), px(40));
    m_backWidget->setAttribute(Qt::WA_StyledBackground);

    m_leName = new KsLineEdit(m_backWidget);
    showFileName(m_path);
    // The name limit is 22 bytes; the editor lowers it by the suffix length during each edit.
    m_leName->setMaxNameLength(22);
    m_leName->setStyleSheet(QString::fromLatin1(kNameIdleStyle));
    m_leName->setEditing(false);
    m_leName->setFixedWidth(px(155) + 45);

    m_lbDuration = new QLabel(durationText, m_backWidget);
    m_lbDuration->setAlignment(Qt::AlignCenter);
    m_lbDuration->setVisible(!durationText.isEmpty());
    m_lbSize = new QLabel(sizeText, m_backWidget);
    m_lbSize->setAlignment(Qt::AlignCenter);

    m_progressBar = new QProgressBar(m_backWidget);
    m_progressBar->setTextVisible(false);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setFixedSize(px(72) - 25, px(4));
    m_progressBar->setStyleSheet(QStringLiteral("QProgressBar{border:none;border-radius:2px;background:#6C6C6C;}"
                                                "QProgressBar::chunk{border-radius:2px;background:#BBBBBB;}"));
    m_progressBar->hide();
    m_pbRename = new QPushButton(m_backWidget);
    m_pbRename->setFixedSize(px(15), px(15));
    m_pbRename->setStyleSheet(buttonStyle(QStringLiteral("rename")));
    m_pbRename->hide();
    m_pbCancel = new QPushButton(m_backWidget);
    m_pbCancel->setFixedSize(px(15), px(15));
    m_pbCancel->setStyleSheet(buttonStyle(QStringLiteral("upload_cancel")));
    m_pbCancel->hide();

    auto *statusBox = new QWidget(m_backWidget);
    auto *statusLayout = new QHBoxLayout(statusBox);
    statusLayout->setContentsMargins(px(5), 0, 0, 0);
    statusLayout->setSpacing(0);
    statusLayout->addWidget(m_pbRename, 0, Qt::AlignLeft);
    statusLayout->addWidget(m_progressBar, 1, Qt::AlignCenter);
    statusLayout->addWidget(m_pbCancel, 0, Qt::AlignRight);

    auto *nameColumn = new QHBoxLayout;
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(0);
    nameColumn->addWidget(m_leName, 1);
    nameColumn->addWidget(statusBox, 1);

    auto *backLayout = new QHBoxLayout(m_backWidget);
    backLayout->setContentsMargins(px(16), 0, 0, 0);
    backLayout->setSpacing(0);
    backLayout->addLayout(nameColumn, 2);
    backLayout->addWidget(m_lbDuration, 1);
    backLayout->addStretch();
    backLayout->addWidget(m_lbSize, 1);

    retranslateUi();
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    connect(m_pbRename, &QPushButton::clicked, this, &KsListItemWidget::onRenameClicked);
    connect(m_leName, &QLineEdit::editingFinished, this, &KsListItemWidget::onEditingFinished);
    // Losing window activation deselects the row, and setSelected(false) also ends a running edit.
    connect(m_leName, &KsLineEdit::sigDeactivate, this, [this] { setSelected(false); });
    connect(m_pbCancel, &QPushButton::clicked, this, &KsListItemWidget::onCancelClicked);
}

void KsListItemWidget::retranslateUi()
{
    m_pbRename->setToolTip(QObject::tr("ID_RENAME"));
    m_pbCancel->setToolTip(QObject::tr("ID_TIP_CANCEL_UPLOAD"));
}

void KsListItemWidget::showFileName(const QString &path)
{
    QString name;
    QString suffix;
    splitFileName(path, &name, &suffix);
    m_leName->setFileName(name, suffix);
}

void KsListItemWidget::setEditLook(bool editing)
{
    m_leName->setStyleSheet(QString::fromLatin1(editing ? kNameEditStyle : kNameIdleStyle));
}

void KsListItemWidget::setSelected(bool selected)
{
    // The rename button is offered only for a selected row that is not uploading.
    m_pbRename->setVisible(selected && !isUploading());
    setStyleSheet(selected ? QStringLiteral("QLabel,QLineEdit{color:#7DE9FF;}")
                           : QStringLiteral("QLabel,QLineEdit{color:#CCCCCC;}"));
    if (selected) {
        m_backWidget->setStyleSheet(QStringLiteral("QWidget#backWidget{background:rgba(85,151,164,0.50);}"));
    } else {
        setEditLook(false);
        m_backWidget->setStyleSheet(QStringLiteral("QWidget#backWidget{background:transparent;}"));
        // Deselecting ends a running edit, which also takes the editor's focus policy away.
        if (m_leName->isEditing())
            m_leName->setEditing(false);
    }
    m_selected = selected;
}

void KsListItemWidget::onRenameClicked()
{
    qDebug() << "KsListItemWidget::onRenameClicked" << m_index;
    // The click is reported as a user action only when an IKsClound instance exists.
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->addUserActionByQueue(QStringLiteral("id_click_medialist_rename"), QJsonObject());
    // setEditing(true) gives the editor focus, and its focusInEvent then shows the bare name and
    // the counter.
    m_leName->setEditing(true);
    setEditLook(true);
}

void KsListItemWidget::onEditingFinished()
{
    m_leName->setStyleSheet(QString::fromLatin1(kNameIdleAfterEditStyle));
    if (m_leName->isEditing())
        m_leName->setEditing(false);
    const QString text = m_leName->text();
    // By now the editor shows name plus suffix. Only a text that differs from the path's file name
    // is reported, so an unchanged name sends nothing, and m_path stays as it is until
    // updateFilePath.
    if (text != QFileInfo(m_path).fileName()) {
        qDebug() << "KsListItemWidget::onEditingFinished" << m_index << text;
        emit sigRenamed(m_index, text);
    }
    if (parentWidget())
        parentWidget()->setFocus();
}

void KsListItemWidget::updateFilePath(const QString &newPath)
{
    // Disconnected while the new name is shown, so an editingFinished during the change cannot
    // reach onEditingFinished.
    disconnect(m_leName, &QLineEdit::editingFinished, this, &KsListItemWidget::onEditingFinished);
    m_path = newPath;
    showFileName(newPath);
    connect(m_leName, &QLineEdit::editingFinished, this, &KsListItemWidget::onEditingFinished);
}

void KsListItemWidget::endUploadLook()
{
    m_progressBar->hide();
    m_pbCancel->hide();
    m_progressBar->setValue(0);
    // With more than one list selection the rename button stays hidden; without a list, the row
    // counts as the only selection.
    const bool several = m_list && m_list->selectedItems().size() > 1;
    m_pbRename->setVisible(!several && m_selected);
}

void KsListItemWidget::onProgressChanged(int progress)
{
    // 0 starts an upload: the bar and the cancel button show, and rename hides.
    if (progress == 0) {
        m_progressBar->show();
        m_pbCancel->show();
        m_progressBar->setValue(0);
        m_pbRename->hide();
        return;
    }
    // 100 fills the bar before the pause; values above 100, such as onCancelClicked's 101, end the
    // upload without filling the bar.
    if (progress >= 100) {
        if (progress == 100)
            m_progressBar->setValue(100);
        // Other events, the list's removal of this row among them, run during the pause.
        QPointer<KsListItemWidget> self(this);
        // A local event loop waits kUploadEndPauseMs, 200 ms, while other events keep running.
        QEventLoop pause;
        QTimer::singleShot(kUploadEndPauseMs, &pause, &QEventLoop::quit);
        pause.exec();
        // If the row was deleted during the pause, the QPointer is null and no member is touched.
        if (!self)
            return;
        endUploadLook();
        return;
    }
    m_progressBar->setValue(progress);
    // repaint draws the new value at once instead of waiting for the next paint event.
    m_progressBar->repaint();
}

void KsListItemWidget::onCancelClicked()
{
    // The index is copied first because onProgressChanged runs a local event loop in which this
    // row may be deleted; the signal is sent only if the row survives.
    const QString index = m_index;
    QPointer<KsListItemWidget> self(this);
    onProgressChanged(101);
    if (self)
        emit sigCancelUpload(index);
}
