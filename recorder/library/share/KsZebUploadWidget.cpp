/*
 * Runs the dialog that asks for a name, hands it on for upload to the cloud drive and then shows
 * the share link. Its progress lives in m_stage. sltStartUpload leaves Editing for WaitingBucket
 * and asks the cloud for an upload folder under a single-shot timeout. A non-empty folder moves it
 * to Uploading and, queued, emits sglStartUpload with the name. The first transfer index seen
 * afterwards is claimed, and its successful finish gives Uploaded. showShareLink then draws the
 * link as a QR code, copies it and turns to the share page as Shared. Any failed step goes through
 * backToName, back to the editable name page with a reason.
 */
#include "KsZebUploadWidget.h"

#include "IKsClound.h"
#include "KsQREncode.h"
#include "KsWarningWidget.h"
#include "KsWidgetHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDebug>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

// Q_INIT_RESOURCE has to be used outside any namespace, hence a static free function; the
// constructor runs it once through std::call_once.
static void initShareResource()
{
    Q_INIT_RESOURCE(recorder_share);
}

namespace {

using KsWidgetHelpers::scaled;

// The panel counts as online until it has learnt otherwise; a panel without the property
// (a stand-in) is taken as online.
bool panelOnline()
{
    IKsClound *cloud = IKsClound::getInstance();
    QObject *panel = cloud ? cloud->getObject() : nullptr;
    const QVariant online = panel ? panel->property("online") : QVariant();
    return !online.isValid() || online.toBool();
}

// Why an upload that was handed on did not end well.
const char *transferFailure()
{
    // Returns a translation key, not text; backToName passes it through tr.
    return panelOnline() ? "ID_NET_UPLOAD_ERROR" : "ID_UPLOAD_ERROR_OFFLINE";
}

QLabel *makeDescription(QWidget *parent, double s)
{
    auto *label = new QLabel(QStringLiteral("(") + QObject::tr("ID_DES") + QStringLiteral(")"), parent);
    // The object name picks up the dialog's QLabel#lbldes rule, which sets this label's font size
    // and colour.
    label->setObjectName(QStringLiteral("lbldes"));
    label->setFixedHeight(scaled(20, s));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

KsZebUploadWidget::KsZebUploadWidget(QWidget *parent, double scale)
    : KsBaseDialog(parent, true)
    , m_scale(scale)
{
    static std::once_flag once;
    std::call_once(once, initShareResource);
    const double s = m_scale;
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedWidth(scaled(462, s));
    setNcActivateHandling(false);
    setStyleSheet(QStringLiteral("QPushButton#btnclose{border:none;border-image:url(:/img/images/share/ID_CLOSE.png);}"
                                 "QLabel#lbldes{font-family:\"Microsoft YaHei\";font-size:%1px;"
                                 "color:rgba(0,0,0,0.45);}")
                      .arg(scaled(12, s)));

    auto *content = new QWidget(this);
    m_mainLayout = new QVBoxLayout(content);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    buildTitleBar(m_mainLayout);
    buildNamePage(m_mainLayout);
    buildSharePage(m_mainLayout);
    m_mainLayout->addStretch();
    addContentWidget(content);
    // Only the name page shows at first; the share page waits for sltEndUpload.
    m_sharePage->hide();

    m_bucketTimer = new QTimer(this);
    m_bucketTimer->setSingleShot(true);
    // Single-shot, so each start gets one chance at a folder answer; setBucketTimeoutMs changes
    // the wait.
    m_bucketTimer->setInterval(kDefaultBucketTimeoutMs);
    connect(m_bucketTimer, &QTimer::timeout, this, &KsZebUploadWidget::onBucketTimeout);
    // With a cloud instance but no panel object, no signal is connected. panelOnline then counts
    // as online, a start still asks for a folder, and the timeout ends it with
    // ID_UPLOAD_ERROR_TIMEOUT.
    connectPanel();
}

KsZebUploadWidget::~KsZebUploadWidget() = default;

std::unique_ptr<IKsUploadShareDialog> KsZebUploadWidget::createForFileList(QWidget *parent, double scale)
{
    auto made = std::make_unique<KsZebUploadWidget>(parent, scale);
    // Replaces all window flags rather than adding to them as the constructor does.
    made->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    return made;
}

void KsZebUploadWidget::buildTitleBar(QVBoxLayout *layout)
{
    const double s = m_scale;
    auto *bar = new QWidget;
    bar->setFixedHeight(scaled(40, s));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(scaled(16, s));
    auto *title = new QLabel(QObject::tr("ID_UPLOAD_ZEB"), bar);
    title->setObjectName(QStringLiteral("title"));
    title->setStyleSheet(
        QStringLiteral("font-family:\"Microsoft YaHei\";font-size:%1px;color:rgba(0,0,0,0.85);").arg(scaled(14, s)));
    row->addWidget(title);
    row->addStretch();
    auto *close = new QPushButton(bar);
    close->setObjectName(QStringLiteral("btnclose"));
    close->setFixedSize(scaled(24, s), scaled(24, s));
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QPushButton::clicked, this, &KsZebUploadWidget::sltClose);
    row->addWidget(close);
    row->addSpacing(scaled(12, s));
    layout->addWidget(bar);
}

void KsZebUploadWidget::buildNamePage(QVBoxLayout *layout)
{
    const double s = m_scale;
    m_namePage = new QWidget;
    m_namePage->setObjectName(QStringLiteral("namePage"));
    m_namePage->setFixedHeight(scaled(300, s));
    auto *column = new QVBoxLayout(m_namePage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch();

    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(0);
    nameRow->addStretch();
    auto *label = new QLabel(QObject::tr("ID_ZEB_NAME"), m_namePage);
    label->setObjectName(QStringLiteral("title"));
    label->setStyleSheet(
        QStringLiteral("font-family:\"Microsoft YaHei\";font-size:%1px;color:rgba(0,0,0,0.85);").arg(scaled(14, s)));
    nameRow->addWidget(label);
    auto *frame = new QFrame(m_namePage);
    frame->setObjectName(QStringLiteral("frame1"));
    frame->setFixedSize(scaled(208, s), scaled(40, s));
    m_lineName = new QLineEdit(frame);
    m_lineName->setObjectName(QStringLiteral("linename"));
    m_lineName->setGeometry(scaled(4, s), scaled(4, s), scaled(200, s), scaled(32, s));
    nameRow->addWidget(frame);
    nameRow->addStretch();
    column->addLayout(nameRow);

    auto *errorRow = new QHBoxLayout;
    errorRow->setSpacing(0);
    errorRow->addSpacing(scaled(150, s));
    m_lblError = new QLabel(m_namePage);
    m_lblError->setObjectName(QStringLiteral("lblerror"));
    // A reason may take two lines: the label grows rather than cut it.
    m_lblError->setMinimumHeight(scaled(20, s));
    m_lblError->setWordWrap(true);
    m_lblError->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    errorRow->addWidget(m_lblError, 1);
    errorRow->addStretch();
    column->addLayout(errorRow);
    column->addSpacing(scaled(42, s));

    m_btnStart = new QPushButton(QObject::tr("ID_START_UPLOAD"), m_namePage);
    m_btnStart->setObjectName(QStringLiteral("btnstart"));
    m_btnStart->setFixedSize(scaled(120, s), scaled(32, s));
    m_btnStart->setFocusPolicy(Qt::NoFocus);
    m_btnStart->setStyleSheet(QStringLiteral("QPushButton{font-family:\"Microsoft YaHei\";font-size:%1px;color:#ffffff;"
                                             "background-color:#1890ff;border:none;border-radius:%2px;}")
                                  .arg(scaled(14, s))
                                  .arg(scaled(2, s)));
    connect(m_btnStart, &QPushButton::clicked, this, &KsZebUploadWidget::sltStartUpload);
    column->addWidget(m_btnStart, 0, Qt::AlignHCenter);
    column->addSpacing(scaled(8, s));
    column->addWidget(makeDescription(m_namePage, s));
    column->addSpacing(scaled(64, s));
    // textEdited fires only for user edits, not for setText; sltTextEdited then clears the error
    // once the field holds text again.
    connect(m_lineName, &QLineEdit::textEdited, this, &KsZebUploadWidget::sltTextEdited);
    setNameError(false);
    layout->addWidget(m_namePage);
}

void KsZebUploadWidget::buildSharePage(QVBoxLayout *layout)
{
    const double s = m_scale;
    m_sharePage = new QWidget;
    m_sharePage->setObjectName(QStringLiteral("sharePage"));
    m_sharePage->setFixedHeight(scaled(380, s));
    auto *column = new QVBoxLayout(m_sharePage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch();

    m_lblQRCode = new QLabel(m_sharePage);
    m_lblQRCode->setObjectName(QStringLiteral("lblqrcode"));
    m_lblQRCode->setFixedSize(scaled(160, s), scaled(160, s));
    // Shows a bundled picture until setQRCode replaces it with the link's code.
    m_lblQRCode->setPixmap(
        QPixmap(QStringLiteral(":/img/images/share/ID_SHARE_QR.png"))
            .scaled(scaled(160, s), scaled(160, s), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    column->addWidget(m_lblQRCode, 0, Qt::AlignHCenter);
    column->addSpacing(scaled(24, s));

    m_lblZebName = new QLabel(QObject::tr("ID_ZEB_NAME"), m_sharePage);
    m_lblZebName->setObjectName(QStringLiteral("lblzebname"));
    m_lblZebName->setFixedHeight(scaled(24, s));
    m_lblZebName->setAlignment(Qt::AlignCenter);
    m_lblZebName->setStyleSheet(
        QStringLiteral("font-family:\"Microsoft YaHei\";font-size:%1px;color:rgba(0,0,0,0.85);").arg(scaled(16, s)));
    column->addWidget(m_lblZebName);
    column->addSpacing(scaled(24, s));

    const QString hint
        = QStringLiteral("font-family:\"Microsoft YaHei\";font-size:%1px;color:rgba(0,0,0,0.65);").arg(scaled(14, s));
    auto *copyRow = new QHBoxLayout;
    copyRow->setSpacing(0);
    copyRow->addStretch();
    auto *before = new QLabel(QObject::tr("ID_COPY_DES1"), m_sharePage);
    before->setStyleSheet(hint);
    copyRow->addWidget(before);
    copyRow->addSpacing(scaled(8, s));
    m_btnCopy = new QPushButton(QObject::tr("ID_COPY_LINK"), m_sharePage);
    m_btnCopy->setObjectName(QStringLiteral("btncopy"));
    m_btnCopy->setFixedSize(scaled(88, s), scaled(32, s));
    m_btnCopy->setFocusPolicy(Qt::NoFocus);
    // std::max keeps the border at least one pixel wide whatever scaled gives for a small factor.
    m_btnCopy->setStyleSheet(QStringLiteral("QPushButton{border:%1px solid #1890FF;border-radius:%2px;color:#1890FF;"
                                            "font-family:\"Microsoft YaHei\";font-size:%3px;background-color:#FFFFFF;}")
                                 .arg(std::max(1, scaled(1, s)))
                                 .arg(scaled(2, s))
                                 .arg(scaled(14, s)));
    connect(m_btnCopy, &QPushButton::clicked, this, &KsZebUploadWidget::sltCopyLink);
    copyRow->addWidget(m_btnCopy);
    copyRow->addSpacing(scaled(8, s));
    auto *after = new QLabel(QObject::tr("ID_COPY_DES2"), m_sharePage);
    after->setStyleSheet(hint);
    copyRow->addWidget(after);
    copyRow->addStretch();
    column->addLayout(copyRow);
    column->addSpacing(scaled(8, s));
    column->addWidget(makeDescription(m_sharePage, s));
    column->addSpacing(scaled(48, s));
    layout->addWidget(m_sharePage);
}

void KsZebUploadWidget::connectPanel()
{
    IKsClound *cloud = IKsClound::getInstance();
    QObject *panel = cloud ? cloud->getObject() : nullptr;
    if (!panel) {
        qWarning() << "KsZebUploadWidget::connectPanel"
                   << "no cloud panel.";
        return;
    }
    // String-based connections are checked only at run time: a signature that does not match
    // leaves the slot unconnected with a warning.
    connect(panel, SIGNAL(sigBucketResult(QJsonObject)), this, SLOT(onBucketResult(QJsonObject)));
    // onUploadStart takes fewer arguments than its signal, which Qt allows; the file info is
    // dropped.
    connect(
        panel, SIGNAL(sgnlUploadStart(QString, bool, IKsClound::FileInfo)), this, SLOT(onUploadStart(QString, bool)));
    connect(panel, SIGNAL(sgnlUploadFinished(QString, bool)), this, SLOT(onUploadFinished(QString, bool)));
    connect(panel, SIGNAL(sgnlError(QString, int)), this, SLOT(onUploadError(QString, int)));
}

void KsZebUploadWidget::setBucketTimeoutMs(int ms)
{
    m_bucketTimer->setInterval(ms);
}

// Starts over from any stage. The timer stops and the stage becomes Editing, so late folder or
// transfer signals are dropped by their stage checks. The name is prefilled with the current local
// date and time to the minute.
void KsZebUploadWidget::resetAndShow()
{
    qDebug() << "KsZebUploadWidget::resetAndShow";
    m_bucketTimer->stop();
    m_stage = Stage::Editing;
    m_uploadIndex.clear();
    m_shareLink.clear();
    m_sharePage->hide();
    m_namePage->show();
    m_lineName->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy年MM月dd日hh时mm分")));
    m_lineName->setReadOnly(false);
    setNameError(false);
    m_btnStart->setText(QObject::tr("ID_START_UPLOAD"));
    show();
}

// Each call installs a new drop-shadow effect; setGraphicsEffect deletes the one installed before.
void KsZebUploadWidget::setNameError(bool error)
{
    const double s = m_scale;
    auto *glow = new QGraphicsDropShadowEffect(m_lineName);
    glow->setOffset(0, 0);
    if (error) {
        m_lineName->setStyleSheet(QStringLiteral("QLineEdit{border:%1px solid #FF4141;border-radius:%2px;"
                                                 "padding-left:%3px;}")
                                      .arg(std::max(1, scaled(1, s)))
                                      .arg(scaled(2, s))
                                      .arg(scaled(12, s)));
        glow->setColor(QColor(255, 65, 65, 127));
        // The error glow's blur radius stays at 4 pixels, unlike the scaled sizes around it.
        glow->setBlurRadius(4);
        m_lblError->setStyleSheet(QStringLiteral("font-size:%1px;color:#FF4D4F;").arg(scaled(12, s)));
        m_lblError->setText(QObject::tr("ID_NAME_NULL"));
    } else {
        m_lineName->setStyleSheet(QStringLiteral("QLineEdit{font-size:%1px;color:rgba(0,0,0,0.65);"
                                                 "background-color:#ffffff;border:%2px solid rgba(0,0,0,0.15);"
                                                 "border-radius:%3px;padding-left:%4px;}")
                                      .arg(scaled(14, s))
                                      .arg(std::max(1, scaled(1, s)))
                                      .arg(scaled(2, s))
                                      .arg(scaled(12, s)));
        glow->setColor(Qt::transparent);
        m_lblError->setText(QString());
    }
    m_lineName->setGraphicsEffect(glow);
    // The state is also kept as the dynamic property nameError for other code to read.
    m_lineName->setProperty("nameError", error);
}

QString KsZebUploadWidget::zebName() const
{
    return m_lineName->text();
}

// Only clears: emptying the field shows no error until start is pressed.
void KsZebUploadWidget::sltTextEdited(const QString &text)
{
    if (!text.isEmpty())
        setNameError(false);
}

void KsZebUploadWidget::sltStartUpload(bool)
{
    if (m_lineName->text().isEmpty()) {
        setNameError(true);
        return;
    }
    // The button text doubles as the busy flag: while it reads the uploading text, further clicks
    // are ignored.
    if (m_btnStart->text() != QObject::tr("ID_START_UPLOAD"))
        return;
    m_btnStart->setText(QObject::tr("ID_UPLOADING") + QStringLiteral("..."));
    m_strZebName = zebName();
    m_lineName->setReadOnly(true);
    m_lblError->setText(QString());
    qDebug() << "KsZebUploadWidget::sltStartUpload" << m_strZebName;

    // The upload folder is asked for before every upload: the last answer may be stale, and
    // a missing one would send the file to the drive's root.
    IKsClound *cloud = IKsClound::getInstance();
    // With no cloud instance or an offline panel, the start fails at once with the offline key,
    // and no folder is requested.
    if (!cloud || !panelOnline()) {
        backToName(QStringLiteral("ID_UPLOAD_ERROR_OFFLINE"));
        return;
    }
    m_stage = Stage::WaitingBucket;
    // The timer starts before the request, so a request that never gets an answer ends in
    // onBucketTimeout.
    m_bucketTimer->start();
    cloud->getBucketForUpload(1);
}

void KsZebUploadWidget::onBucketResult(const QJsonObject &result)
{
    // Answers outside WaitingBucket, such as one arriving after a timeout or close, are dropped.
    if (m_stage != Stage::WaitingBucket)
        return;
    m_bucketTimer->stop();
    // The folder is data.upload_path; a reply without it, or with it empty, counts as a cloud
    // error.
    const QJsonObject data = result.value(QStringLiteral("data")).toObject();
    const QString folder = data.value(QStringLiteral("upload_path")).toString();
    qDebug() << "KsZebUploadWidget::onBucketResult" << folder;
    if (folder.isEmpty()) {
        backToName(QStringLiteral("ID_UPLOAD_ERROR_CLOUD"));
        return;
    }
    m_stage = Stage::Uploading;
    // Queued, so that every receiver of this answer (the list keeps the folder) has run first.
    QMetaObject::invokeMethod(
        this, [this] { handOn(); }, Qt::QueuedConnection);
}

void KsZebUploadWidget::handOn()
{
    // The stage is checked again because a close, reset or failure may have run between queueing
    // and this call.
    if (m_stage != Stage::Uploading)
        return;
    QString name = m_strZebName;
    emit sglStartUpload(name);
}

void KsZebUploadWidget::onBucketTimeout()
{
    // Only a start still waiting for its folder is ended here. The key depends on whether the
    // panel is online at the moment of the timeout.
    if (m_stage != Stage::WaitingBucket)
        return;
    qWarning() << "KsZebUploadWidget::onBucketTimeout"
               << "no upload folder came; the start is dropped.";
    backToName(QLatin1String(panelOnline() ? "ID_UPLOAD_ERROR_TIMEOUT" : "ID_UPLOAD_ERROR_OFFLINE"));
}

// The first transfer that starts after the name was handed on is this dialog's upload.
bool KsZebUploadWidget::isThisUpload(const QString &index)
{
    // Non-const because it claims: in Uploading with no index yet, the first index seen is kept,
    // so after a then b only a returns true. backToName and resetAndShow release it.
    if (m_stage != Stage::Uploading)
        return false;
    if (m_uploadIndex.isEmpty())
        m_uploadIndex = index;
    return m_uploadIndex == index;
}

void KsZebUploadWidget::onUploadStart(QString index, bool succeed)
{
    if (!isThisUpload(index))
        return;
    qDebug() << "KsZebUploadWidget::onUploadStart" << index << succeed;
    // A start that fails is reported with the online or offline failure key.
    if (!succeed)
        backToName(QLatin1String(transferFailure()));
}

void KsZebUploadWidget::onUploadFinished(QString index, bool succeed)
{
    if (!isThisUpload(index))
        return;
    // On success the dialog stays on the name page, still showing the uploading text, until
    // showShareLink is called.
    qDebug() << "KsZebUploadWidget::onUploadFinished" << index << succeed;
    // A false end: the file went over but the cloud did not take it into the drive.
    if (succeed)
        m_stage = Stage::Uploaded;
    else
        backToName(QStringLiteral("ID_UPLOAD_ERROR_CLOUD"));
}

void KsZebUploadWidget::onUploadError(QString index, int type)
{
    if (!isThisUpload(index))
        return;
    // The error type is not looked at; only the online state picks the key.
    qDebug() << "KsZebUploadWidget::onUploadError" << index << type;
    backToName(QLatin1String(transferFailure()));
}

// A failed step: the editable name page again, with the reason under the name.
void KsZebUploadWidget::backToName(const QString &errorKey)
{
    m_bucketTimer->stop();
    m_stage = Stage::Editing;
    m_uploadIndex.clear();
    m_sharePage->hide();
    m_namePage->show();
    m_lineName->setReadOnly(false);
    m_btnStart->setText(QObject::tr("ID_START_UPLOAD"));
    m_lblError->setStyleSheet(QStringLiteral("font-size:%1px;color:#FF4D4F;").arg(scaled(12, m_scale)));
    // The key is converted to Latin-1 and translated only here, so callers pass untranslated keys.
    m_lblError->setText(QObject::tr(errorKey.toLatin1().constData()));
    // A failure after the dialog was closed opens it again to show the reason.
    if (isHidden())
        show();
}

void KsZebUploadWidget::showShareLink(const QString &previewUrl)
{
    // A lesson record is shared only for a transfer that ended well.
    if (m_stage != Stage::Uploaded) {
        qWarning() << "KsZebUploadWidget::showShareLink"
                   << "no finished upload; link not shown." << previewUrl;
        return;
    }
    // The code is drawn black on white from the link; setQRCode also puts the link on the
    // clipboard before the page switch.
    const QImage code = KsQREncode::createQRCode(previewUrl, 5, QColor(Qt::black), QColor(Qt::white));
    qDebug() << "KsZebUploadWidget::showShareLink" << previewUrl;
    setQRCode(QPixmap::fromImage(code), previewUrl);
    sltEndUpload();
}

void KsZebUploadWidget::setQRCode(const QPixmap &picture, const QString &url)
{
    const int side = scaled(160, m_scale);
    // Fast transformation scales without smoothing, so the code's module edges stay hard; the
    // aspect ratio is ignored to fill the square.
    m_lblQRCode->setPixmap(picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    m_shareLink = url;
    if (QClipboard *clipboard = QApplication::clipboard())
        clipboard->setText(url);
}

void KsZebUploadWidget::sltEndUpload()
{
    m_namePage->hide();
    m_lblZebName->setText(m_strZebName);
    m_sharePage->show();
    m_btnStart->setText(QObject::tr("ID_START_UPLOAD"));
    // Leaving Uploaded means isThisUpload now rejects every index, so further transfer signals
    // change nothing.
    m_stage = Stage::Shared;
    // Reopens the dialog if it was closed during the upload.
    if (isHidden())
        show();
}

void KsZebUploadWidget::sltClose()
{
    qDebug() << "KsZebUploadWidget::sltClose";
    // A start still waiting for its folder ends with the dialog; a running upload goes on.
    if (m_stage == Stage::WaitingBucket) {
        m_bucketTimer->stop();
        m_stage = Stage::Editing;
    }
    m_sharePage->hide();
    m_namePage->show();
    // Pending events, the page switch among them, are handled before the window closes.
    QApplication::processEvents();
    // A closed dialog in Uploading still follows the transfer; backToName or sltEndUpload shows it
    // again.
    close();
}

void KsZebUploadWidget::sltCopyLink()
{
    const double s = m_scale;
    // The toast is parented to this dialog and deletes itself after its three seconds.
    auto *toast = new KsWarningWidget(this, s);
    toast->iconLabel()->setPixmap(
        QPixmap(QStringLiteral(":/img/images/share/ID_CHECK.png"))
            .scaled(scaled(14, s), scaled(14, s), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    toast->textLabel()->setText(QObject::tr("ID_COPY_OK"));
    // Placed from the QR label's corner mapped to the dialog's parent, then moved 24 scaled pixels
    // right and 8 up.
    toast->move(mapToParent(m_lblQRCode->mapTo(this, QPoint(0, 0))) + QPoint(scaled(24, s), -scaled(8, s)));
    toast->show();
    // The link is copied again: the user may have copied something else since.
    if (!m_shareLink.isEmpty())
        if (QClipboard *clipboard = QApplication::clipboard())
            clipboard->setText(m_shareLink);
    // Emitted on every click, also when no link is known.
    emit sglCopyLink();
}
