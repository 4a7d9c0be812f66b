/*
 * A two-step page that turns removable USB disks into login keys. In step one the drives fill a
 * table of up to three columns, where clicks toggle a selection. In step two the user enters a
 * phone number and password, and the complete button starts a request chain on the page's own
 * KsCloudOperator: checkUserExist, then checkMakeUpanLogin, whose answer writes an encoded key
 * file to every selected drive. Drives are held by root name in m_drives, their cells by name and
 * by table position, and the selection by position; clearUDiskTable resets all four together.
 * initWidget must run before any slot, because it builds both steps.
 */
#include "KsMakeUpanForLogin.h"

#include "KsCloudOperator.h"
#include "KsLineEdit.h"
#include "KsLineEditToast.h"
#include "KsLoginKeys.h"
#include "KsLoginPageSheets.h"
#include "KsLoginUtils.h"
#include "KsLoginWidgetStyle.h"
#include "KsTableWidgetItem.h"
#include "KsUpanKeyFile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegExpValidator>
#include <QScrollBar>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

using KsLoginWidgetStyle::decimal;
using KsLoginWidgetStyle::px;

namespace {

// At most three drives share a table row; sizeTable and addUDiskToTable both count positions from
// this value.
constexpr int kColumns = 3;

} // namespace

KsMakeUpanForLogin::KsMakeUpanForLogin(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_parent(parent)
    , m_operator(new KsCloudOperator(this))
{
    // All four operator errors end in sglHttpNetError, which loops back to slotHttpNetError on
    // this page.
    connect(m_operator, &KsCloudOperator::sigHttpNetError, this, &KsMakeUpanForLogin::sltHttpNetError);
    connect(
        m_operator, &KsCloudOperator::sigHttpAuthenticateError, this, &KsMakeUpanForLogin::sltHttpAuthenticateError);
    connect(m_operator, &KsCloudOperator::sigHttpConnectError, this, &KsMakeUpanForLogin::sltHttpConnectError);
    connect(m_operator, &KsCloudOperator::sighttptimeout, this, &KsMakeUpanForLogin::slthttptimeout);
    // These are the two replies that drive the complete button's request chain.
    connect(m_operator, &KsCloudOperator::sigMakeUpanLogin, this, &KsMakeUpanForLogin::sltMakeUpanLogin);
    connect(m_operator, &KsCloudOperator::sglCheckUserExist, this, &KsMakeUpanForLogin::sltCheckUserExist);
    connect(this, &KsMakeUpanForLogin::sglHttpNetError, this, &KsMakeUpanForLogin::slotHttpNetError);
}

void KsMakeUpanForLogin::initWidget(const QVariantMap &settings)
{
    // The settings are kept so each drive cell gets the theme colours together with its own drive
    // fields.
    m_settings = settings;
    m_color = settings.value(QStringLiteral("color")).toString();
    m_hoverColor = settings.value(QStringLiteral("hoverColor")).toString();
    m_pressColor = settings.value(QStringLiteral("pressColor")).toString();
    m_disableColor = settings.value(QStringLiteral("disableColor")).toString();
    setFixedSize(px(500, m_scale), px(512, m_scale));
    // Both steps are built only on the first call; later calls just reset the page. The builders
    // style with the colours, so they must follow the reads above.
    if (!m_stepOne) {
        buildStepOne();
        buildStepTwo();
        // Enter completes only where the complete button can be seen.
        m_enter = new QShortcut(QKeySequence(Qt::Key_Enter), this, nullptr, nullptr, Qt::WindowShortcut);
        m_return = new QShortcut(QKeySequence(Qt::Key_Return), this, nullptr, nullptr, Qt::WindowShortcut);
        // Both Enter keys click the complete button, so they run the same checks as a mouse click.
        for (QShortcut *key : { m_enter, m_return })
            connect(key, &QShortcut::activated, m_completeButton, &QPushButton::click);
    }
    // Every call returns to step one with the Enter keys off.
    showStep(false);
    // The table is not cleared here. addUDiskToTable skips drives it already has, so repeating
    // initWidget adds only new ones.
    refreshUDiskList();
    // One bubble for the page's lifetime, made when it is first needed here.
    if (!m_capsToast) {
        // It belongs to the outer window, and sltSetToastPos places it from that window's
        // position.
        m_capsToast = new KsLineEditToast(m_scale, m_parent);
        m_capsToast->setFixedSize(px(110, m_scale), px(32, m_scale));
        m_capsToast->initWidget(QVariantMap { { QStringLiteral("message"), QObject::tr("ID_CAPS_OPEN") } });
    }
    m_capsToast->hide();
    // Hidden and disabled at each init; slotCapsLockState shows it again when Caps Lock is on.
    m_capsToast->setEnabled(false);
}

// A step fills the page: white, square corners, its rows centred one under the other.
QWidget *KsMakeUpanForLogin::makeStepPanel(const char *name)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QLatin1String(name));
    // Both panels are the page's full size and lie on top of each other; showStep makes one of
    // them visible.
    panel->setFixedSize(px(500, m_scale), px(512, m_scale));
    panel->setStyleSheet(QStringLiteral("QWidget{background-color:#ffffff;border-radius:0px;}"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);
    return panel;
}

QLabel *KsMakeUpanForLogin::makeTitle(QWidget *parent)
{
    auto *title = new QLabel(QObject::tr("ID_UPAN_MAKE"), parent);
    title->setStyleSheet(QStringLiteral("background-color:#ffffff;font-size:%1px;color:%2;font-family:Microsoft YaHei;")
                             .arg(decimal(20, m_scale), m_color));
    title->setFixedWidth(px(500, m_scale));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    return title;
}

void KsMakeUpanForLogin::buildStepOne()
{
    m_stepOne = makeStepPanel("stepOne");
    auto *layout = static_cast<QVBoxLayout *>(m_stepOne->layout());
    layout->addWidget(makeTitle(m_stepOne));

    m_subtitle = new QLabel(QObject::tr("ID_SELECT_UPAN"), m_stepOne);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    m_subtitle->setStyleSheet(KsLoginPageSheets::labelSheet(m_scale, 16, QStringLiteral("#666666")));
    m_subtitle->setFixedWidth(px(500, m_scale));
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setWordWrap(true);
    // The subtitle and table start hidden and the no-drive area shown; showDriveArea switches them
    // once drives arrive.
    m_subtitle->hide();
    layout->addWidget(m_subtitle);

    m_tableHolder = new QWidget(m_stepOne);
    m_tableHolder->setObjectName(QStringLiteral("tableHolder"));
    m_tableHolder->setFixedSize(px(500, m_scale), px(248, m_scale));
    m_tableHolder->setStyleSheet(KsLoginPageSheets::labelSheet(m_scale, 14, QStringLiteral("#FF4141")));
    auto *holderRow = new QHBoxLayout(m_tableHolder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    // The 92-pixel indent lines everything up under the 314-pixel controls: 92 + 314 + 92 = 498 of
    // the 500-pixel page at scale 1.
    holderRow->addSpacing(px(92, m_scale));
    auto *container = new QWidget(m_tableHolder);
    container->setFixedSize(px(314, m_scale), px(248, m_scale));
    container->setStyleSheet(QStringLiteral("QWidget{background:#FFFFFF;}"));
    auto *containerRow = new QHBoxLayout(container);
    // The 22-pixel margins on each side leave 314 − 44 = 270 pixels, the table's widest size of
    // three 90-pixel columns.
    containerRow->setContentsMargins(px(22, m_scale), 0, px(22, m_scale), 0);
    makeTable(container);
    containerRow->addWidget(m_table, 0, Qt::AlignCenter);
    holderRow->addWidget(container);
    holderRow->addStretch();
    m_tableHolder->hide();
    layout->addWidget(m_tableHolder);

    m_noDriveArea = new QWidget(m_stepOne);
    m_noDriveArea->setObjectName(QStringLiteral("noDriveArea"));
    m_noDriveArea->setFixedSize(px(500, m_scale), px(274, m_scale));
    auto *noDrive = new QVBoxLayout(m_noDriveArea);
    noDrive->setContentsMargins(0, 0, 0, 0);
    noDrive->setAlignment(Qt::AlignCenter);
    auto *picture = new QLabel(m_noDriveArea);
    picture->setPixmap(
        QPixmap(KsLoginWidgetStyle::imagePath(QStringLiteral("upan_data_null.png")))
            .scaled(px(248, m_scale), px(152, m_scale), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    picture->setFixedSize(px(500, m_scale), px(152, m_scale));
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet(KsLoginPageSheets::labelSheet(m_scale, 14, QStringLiteral("#666666")));
    noDrive->addWidget(picture);
    for (const char *key : { "ID_CHECK_NO_UPAN", "ID_INSERT_UPAN" }) {
        auto *line = new QLabel(QObject::tr(key), m_noDriveArea);
        line->setStyleSheet(KsLoginPageSheets::labelSheet(m_scale, 16, QStringLiteral("#666666")));
        line->setFixedWidth(px(500, m_scale));
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        noDrive->addWidget(line);
    }
    layout->addWidget(m_noDriveArea);

    auto *errorRow = new QWidget(m_stepOne);
    errorRow->setFixedWidth(px(500, m_scale));
    errorRow->setStyleSheet(KsLoginPageSheets::labelSheet(m_scale, 14, QStringLiteral("#FF4141")));
    auto *errorLayout = new QHBoxLayout(errorRow);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->addSpacing(px(92, m_scale));
    m_errorOne = makeErrorLabel(errorRow);
    m_errorOne->setObjectName(QStringLiteral("errorOne"));
    errorLayout->addWidget(m_errorOne);
    errorLayout->addStretch();
    layout->addWidget(errorRow);

    auto *nextRow = new QWidget(m_stepOne);
    nextRow->setFixedWidth(px(500, m_scale));
    auto *nextLayout = new QHBoxLayout(nextRow);
    nextLayout->setContentsMargins(0, 0, 0, 0);
    nextLayout->addSpacing(px(92, m_scale));
    m_nextButton = makeButton(nextRow, "nextBtn", "ID_NEXT_STEP", 314, true);
    // Disabled until showDriveArea reports drives; even then, slotClickedNextButton refuses an
    // empty selection.
    m_nextButton->setEnabled(false);
    connect(m_nextButton, &QPushButton::clicked, this, &KsMakeUpanForLogin::slotClickedNextButton);
    nextLayout->addWidget(m_nextButton);
    nextLayout->addSpacing(px(92, m_scale));
    layout->addWidget(nextRow);

    // Both steps end with the same link to the automatic USB-disk login page.
    layout->addWidget(makeBottomRow(m_stepOne, "ID_ALREADY_MAKE_UPAN", "ID_UPAN_AUTO_LOGIN"));
    layout->addSpacing(px(60, m_scale));
}

void KsMakeUpanForLogin::makeTable(QWidget *parent)
{
    m_table = new QTableWidget(parent);
    m_table->setObjectName(QStringLiteral("panTableWidget"));
    m_table->setContentsMargins(0, 0, 0, 0);
    // 270 × 248 is three 90-pixel columns by two rows, the size sizeTable gives four or more
    // drives.
    m_table->setMaximumSize(px(270, m_scale), px(248, m_scale));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Starts with one column; sizeTable sets the real count from the number of drives.
    m_table->setColumnCount(1);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    // No focus and no editing: cells respond only to clicks, through cellClicked.
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Rows of 120 and columns of 90 base pixels, one drive cell each.
    m_table->verticalHeader()->setDefaultSectionSize(px(120, m_scale));
    m_table->horizontalHeader()->setDefaultSectionSize(px(90, m_scale));
    m_table->setStyleSheet(QStringLiteral(
        "QWidget{background:#FFFFFF;alternate-background-color:#FFFFFF;selection-background-color:#FFFFFF}"));
    m_table->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{width:%1px;background:transparent;}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{width:0px;height:0px;}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}"
                       "QScrollBar::handle:vertical{border-radius:%2px;width:%2px;min-height:%3px;"
                       "background:rgba(0,0,0,0.12);}"
                       "QScrollBar::handle:vertical:hover{background:rgba(0,0,0,0.2);}"
                       "QScrollBar::handle:vertical:pressed{background:rgba(0,0,0,0.3);}")
            .arg(px(8, m_scale))
            .arg(px(4, m_scale))
            .arg(px(60, m_scale)));
    // A click toggles that cell's selection in slotCellPressed.
    connect(m_table, &QTableWidget::cellClicked, this, &KsMakeUpanForLogin::slotCellPressed);
}

void KsMakeUpanForLogin::buildStepTwo()
{
    m_stepTwo = makeStepPanel("stepTwo");
    auto *layout = static_cast<QVBoxLayout *>(m_stepTwo->layout());
    layout->addSpacing(px(20, m_scale));
    layout->addWidget(makeTitle(m_stepTwo));

    m_phoneEdit = new KsLineEdit(m_scale, QObject::tr("ID_PHONE"), m_stepTwo);
    // Eleven characters at most, and the validator lets only digits in.
    m_phoneEdit->setMaxLength(11);
    m_phoneEdit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$"), Qt::CaseSensitive), m_phoneEdit));
    m_passwordEdit = new KsLineEdit(m_scale, QObject::tr("ID_PASSWORD"), m_stepTwo);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    layout->addSpacing(px(20, m_scale));
    layout->addWidget(makeEditRow(m_stepTwo, m_phoneEdit));
    layout->addSpacing(px(20, m_scale));
    // The row is kept because sltSetToastPos places the Caps Lock bubble from its y position.
    m_passwordRow = makeEditRow(m_stepTwo, m_passwordEdit);
    layout->addWidget(m_passwordRow);
    // Typing in either field clears the errors, and a new phone number also empties the password.
    connect(m_phoneEdit, &QLineEdit::textChanged, this, &KsMakeUpanForLogin::sltLinePhoneTextChanged);
    connect(m_passwordEdit, &QLineEdit::textChanged, this, &KsMakeUpanForLogin::sltLinePwdTextChanged);
    connect(m_passwordEdit, &KsLineEdit::sigCapsLockState, this, &KsMakeUpanForLogin::slotCapsLockState);
    connect(m_passwordEdit, &KsLineEdit::sigSetToastPos, this, &KsMakeUpanForLogin::sltSetToastPos);

    layout->addSpacing(px(5, m_scale));
    auto *errorRow = new QWidget(m_stepTwo);
    errorRow->setFixedSize(px(500, m_scale), px(32, m_scale));
    errorRow->setStyleSheet(KsLoginPageSheets::labelSheet(m_scale, 14, QStringLiteral("#FF4141")));
    auto *errorLayout = new QHBoxLayout(errorRow);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->addSpacing(px(92, m_scale));
    m_errorTwo = makeErrorLabel(errorRow);
    m_errorTwo->setObjectName(QStringLiteral("errorTwo"));
    errorLayout->addWidget(m_errorTwo);
    errorLayout->addStretch();
    layout->addWidget(errorRow);

    // The stretch pushes the buttons and the bottom link down to the page's foot.
    layout->addStretch();
    auto *buttonRow = new QWidget(m_stepTwo);
    buttonRow->setFixedWidth(px(500, m_scale));
    auto *buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addSpacing(px(92, m_scale));
    QPushButton *previous = makeButton(buttonRow, "previousBtn", "ID_PREVIOUS_STEP", 146, false);
    connect(previous, &QPushButton::clicked, this, &KsMakeUpanForLogin::slotClickedPreviousButton);
    buttons->addWidget(previous);
    buttons->addSpacing(px(22, m_scale));
    // Neither step-two button gets a disabled look. The complete button stays enabled, and
    // checkInputs refuses incomplete input.
    m_completeButton = makeButton(buttonRow, "completeBtn", "ID_RESOURCE_COMPLETE", 146, false);
    connect(m_completeButton, &QPushButton::clicked, this, &KsMakeUpanForLogin::slotClickedCompleteButton);
    buttons->addWidget(m_completeButton);
    buttons->addSpacing(px(92, m_scale));
    layout->addWidget(buttonRow);

    layout->addWidget(makeBottomRow(m_stepTwo, "ID_ALREADY_MAKE_UPAN", "ID_UPAN_AUTO_LOGIN"));
    layout->addSpacing(px(60, m_scale));
    m_stepTwo->hide();
}

QWidget *KsMakeUpanForLogin::makeEditRow(QWidget *parent, KsLineEdit *edit)
{
    // The object name matches the "lineEdit" selector of the sheet below.
    edit->setObjectName(QStringLiteral("lineEdit"));
    edit->setFixedSize(px(314, m_scale), px(40, m_scale));
    edit->setStyleSheet(QStringLiteral("KsLineEdit#lineEdit{background:#ffffff;border:1px solid #cfcfcf;font-size:%1px;"
                                       "color:#333333;border-radius:2px;padding-left:%2px;font-family:Microsoft YaHei;}"
                                       "KsLineEdit#lineEdit:hover{border:1px solid %3;}"
                                       "KsLineEdit#lineEdit:pressed{border:1px solid %4;}")
                            .arg(decimal(16, m_scale))
                            .arg(px(8, m_scale))
                            .arg(m_hoverColor, m_pressColor));
    auto *row = new QWidget(parent);
    row->setFixedSize(px(500, m_scale), px(40, m_scale));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(px(92, m_scale));
    // The edit was created on the step panel and moves into its row here.
    edit->setParent(row);
    layout->addWidget(edit);
    layout->addSpacing(px(92, m_scale));
    return row;
}

QLabel *KsMakeUpanForLogin::makeErrorLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setStyleSheet(KsLoginPageSheets::labelSheet(m_scale, 14, QStringLiteral("#FF4141")));
    label->setFixedWidth(px(500, m_scale));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QPushButton *KsMakeUpanForLogin::makeButton(
    QWidget *parent, const char *name, const char *textKey, int width, bool withDisabled)
{
    auto *button = new QPushButton(QObject::tr(textKey), parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(px(width, m_scale), px(40, m_scale));
    button->setCursor(Qt::PointingHandCursor);
    QString style = QStringLiteral("QPushButton#%1{background:%2;color:#ffffff;border-radius:2px;font-size:%3px;"
                                   "font-family:Microsoft YaHei;}"
                                   "QPushButton#%1:hover{background:%4;border:2px solid %4;}"
                                   "QPushButton#%1:pressed{background:%5;}")
                        .arg(QLatin1String(name), m_color, decimal(16, m_scale), m_hoverColor, m_pressColor);
    // Only the next button is ever disabled, so only it gets the disabled colour.
    if (withDisabled)
        style += QStringLiteral("QPushButton#%1:disabled{background:%2;}").arg(QLatin1String(name), m_disableColor);
    button->setStyleSheet(style);
    return button;
}

QWidget *KsMakeUpanForLogin::makeBottomRow(QWidget *parent, const char *labelKey, const char *linkKey)
{
    auto *row = new QWidget(parent);
    row->setFixedWidth(px(500, m_scale));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto *label = new QLabel(QObject::tr(labelKey), row);
    label->setStyleSheet(KsLoginPageSheets::labelSheet(m_scale, 14, QStringLiteral("#465240")));
    label->setFixedHeight(px(30, m_scale));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *link = new QPushButton(QObject::tr(linkKey), row);
    link->setObjectName(QStringLiteral("bottomLink"));
    link->setFixedHeight(px(30, m_scale));
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(KsLoginPageSheets::textButtonSheet(m_scale, 14, m_color, m_hoverColor, m_pressColor));
    // Either step's link leaves the page through slotClickedBottomOperator.
    connect(link, &QPushButton::clicked, this, &KsMakeUpanForLogin::slotClickedBottomOperator);
    layout->addWidget(link);
    layout->addStretch();
    return row;
}

void KsMakeUpanForLogin::showStep(bool two)
{
    m_stepOne->setVisible(!two);
    m_stepTwo->setVisible(two);
    // With the shortcuts off on step one, Enter there does nothing.
    m_enter->setEnabled(two);
    m_return->setEnabled(two);
}

void KsMakeUpanForLogin::showDriveArea(bool drives)
{
    // Shown drives enable the next button; with none, it is disabled and the no-drive picture
    // takes their place.
    m_nextButton->setEnabled(drives);
    m_subtitle->setVisible(drives);
    m_tableHolder->setVisible(drives);
    m_noDriveArea->setVisible(!drives);
}

void KsMakeUpanForLogin::clearErrors()
{
    // The guards keep this harmless before both steps exist.
    if (m_errorOne)
        m_errorOne->clear();
    if (m_errorTwo)
        m_errorTwo->clear();
}

void KsMakeUpanForLogin::refreshUDiskList()
{
    const QJsonArray drives = getRemovableDrives();
    for (const QJsonValue &value : drives) {
        QJsonObject drive = value.toObject();
        const QString root = drive.value(QStringLiteral("name")).toString();
        // A disk without a mounted volume has no root to read a key from.
        const QString key = root.isEmpty()
            ? QString()
            : readUpanKeyFile(upanKeyFilePath(root)).value(QStringLiteral("usertoken")).toString();
        // The drive's current key, or an empty one, goes into the object for its cell.
        drive.insert(QStringLiteral("usertoken"), key);
        // Called for each drive, so an empty list leaves both areas as they were.
        showDriveArea(true);
        addUDiskToTable(drive);
    }
}

void KsMakeUpanForLogin::sizeTable(int drives)
{
    // Up to three drives size the width to that many columns: two at scale 0.8 give 72 × 2 = 144
    // by 99 pixels. From four drives on, the table keeps 270 × 248 and scrolls.
    if (drives <= kColumns)
        m_table->setFixedSize(px(90, m_scale) * drives, px(124, m_scale));
    else
        m_table->setFixedSize(px(270, m_scale), px(248, m_scale));
    m_table->setColumnCount(qMin(drives, kColumns));
}

void KsMakeUpanForLogin::addUDiskToTable(const QJsonObject &drive)
{
    const QString name = drive.value(QStringLiteral("name")).toString();
    // A drive already listed under the same root name is ignored, so repeated adds and refreshes
    // do not duplicate cells.
    if (m_drives.contains(name))
        return;
    m_drives.insert(name, drive);
    const int n = m_drives.size();
    sizeTable(n);

    auto *cell = new KsTableWidgetItem(m_scale);
    // The cell's success and failure messages pass through: the first as this page's signal, the
    // second into step one's error label.
    connect(cell, &KsTableWidgetItem::sigShowMakePanOkWidget, this, &KsMakeUpanForLogin::sigShowMakePanOkWidget);
    connect(cell, &KsTableWidgetItem::sigOperationFailed, m_errorOne, &QLabel::setText);
    // The cell gets the page settings, with its drive's showName, name and usertoken laid over
    // them.
    QVariantMap settings = m_settings;
    for (const char *key : { "showName", "name", "usertoken" })
        settings.insert(QLatin1String(key), drive.value(QLatin1String(key)).toString());
    cell->initWidget(settings);

    // The container has no parent yet; setCellWidget gives the table ownership of it.
    auto *container = new QWidget;
    container->setFixedWidth(px(90, m_scale));
    auto *row = new QHBoxLayout(container);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(cell, 0, Qt::AlignCenter);

    const int k = n - 1;
    // Drive n lands at row (n−1)/3 and column (n−1)%3, so the fifth drive gives k = 4, row 1,
    // column 1.
    const Position position(k / kColumns, k % kColumns);
    // A row is inserted only when a drive starts it in column 0.
    if (position.second == 0)
        m_table->insertRow(position.first);
    m_table->setCellWidget(position.first, position.second, container);
    m_cellsByPosition.insert(position, cell);
    m_cellsByName.insert(name, cell);
}

void KsMakeUpanForLogin::clearUDiskTable()
{
    m_drives.clear();
    // Cells are disconnected from this page before the table drops them, so none of their signals
    // reach it afterwards.
    for (KsTableWidgetItem *cell : qAsConst(m_cellsByName))
        disconnect(cell, nullptr, this, nullptr);
    if (m_table) {
        m_table->clear();
        // Dropping every row removes the cell widgets with it, and the next drive starts again at
        // row 0, column 0.
        m_table->setRowCount(0);
    }
    m_selection.clear();
    m_cellsByName.clear();
    m_cellsByPosition.clear();
}

void KsMakeUpanForLogin::clearInputs()
{
    const std::pair<KsLineEdit *, const char *> edits[]
        = { { m_phoneEdit, "ID_PHONE" }, { m_passwordEdit, "ID_PASSWORD" } };
    // Null edits are skipped, so this can run before step two is built.
    for (const auto &[edit, key] : edits) {
        if (!edit)
            continue;
        edit->clear();
        edit->clearFocus();
        // The placeholder is set again in the current translation.
        edit->setPlaceholderText(QObject::tr(key));
    }
}

bool KsMakeUpanForLogin::checkInputs()
{
    m_errorTwo->clear();
    // Only emptiness is checked here, phone before password, and only one message shows at a time.
    if (m_phoneEdit->text().isEmpty()) {
        m_errorTwo->setText(QObject::tr("ID_INPUT_USERNAME"));
        return false;
    }
    if (m_passwordEdit->text().isEmpty()) {
        m_errorTwo->setText(QObject::tr("ID_INPUT_PASSWORD"));
        return false;
    }
    return true;
}

bool KsMakeUpanForLogin::writeUpanKeyFile(const QString &root, const QString &usertoken)
{
    // The key file goes to the drive's root. Its text is the user token encoded by makeUpanToken
    // with the shared word from KsLoginKeys, and the write's result is returned.
    return writeUpanKeyText(upanKeyFilePath(root), makeUpanToken(usertoken, KsLoginKeys::upanWord()));
}

void KsMakeUpanForLogin::slotHttpNetError(bool, QString)
{
    // Both labels show the network text whatever message arrives, so the error is visible on
    // whichever step is showing.
    if (m_errorOne)
        m_errorOne->setText(QObject::tr("ID_NetWork_Connect_Error"));
    if (m_errorTwo)
        m_errorTwo->setText(QObject::tr("ID_NetWork_Connect_Error"));
}

void KsMakeUpanForLogin::slotClickedPreviousButton(bool)
{
    showStep(false);
}

void KsMakeUpanForLogin::slotClickedNextButton(bool)
{
    // With an empty selection the page stays on step one and shows a prompt.
    if (m_selection.isEmpty()) {
        m_errorOne->setText(QObject::tr("ID_SELECT_LOGIN_UPAN"));
        return;
    }
    showStep(true);
}

void KsMakeUpanForLogin::slotClickedCompleteButton(bool)
{
    // Starts an asynchronous chain: sltCheckUserExist, then sltMakeUpanLogin.
    if (checkInputs())
        m_operator->checkUserExist(m_phoneEdit->text());
}

void KsMakeUpanForLogin::slotClickedBottomOperator(bool)
{
    // The table and inputs are reset before leaving, so the page starts empty when it is next
    // shown.
    clearUDiskTable();
    clearInputs();
    emit sigGoToUpanAutoLoginPage();
}

void KsMakeUpanForLogin::slotUDiskAdd(QJsonObject drive)
{
    showDriveArea(true);
    addUDiskToTable(drive);
}

void KsMakeUpanForLogin::slotUDiskRemove(QJsonObject)
{
    // Any removal empties the whole table, whichever drive left, and sigRefreshUPan asks for the
    // list again.
    showDriveArea(false);
    clearUDiskTable();
    emit sigRefreshUPan();
}

void KsMakeUpanForLogin::slotCellPressed(int row, int column)
{
    clearErrors();
    const Position position(row, column);
    // A selected cell is unselected; otherwise a cell at that position is selected. Empty
    // positions do nothing, such as row 1, columns 1 and 2 with four drives.
    if (KsTableWidgetItem *selected = m_selection.value(position)) {
        selected->hideSelectMark();
        m_selection.remove(position);
    } else if (KsTableWidgetItem *cell = m_cellsByPosition.value(position)) {
        cell->showSelectMark();
        m_selection.insert(position, cell);
    }
}

void KsMakeUpanForLogin::sltHttpNetError(QString)
{
    // Every operator error becomes sglHttpNetError with false and a translated text.
    emit sglHttpNetError(false, QObject::tr("ID_NetWork_Connect_Error"));
}

void KsMakeUpanForLogin::sltHttpAuthenticateError()
{
    emit sglHttpNetError(false, QObject::tr("ID_Cloud_Authenticate_Error"));
}

void KsMakeUpanForLogin::sltHttpConnectError()
{
    emit sglHttpNetError(false, QObject::tr("ID_NetWork_Connect_Error"));
}

void KsMakeUpanForLogin::slthttptimeout()
{
    emit sglHttpNetError(false, QObject::tr("ID_NetWork_Connect_Error"));
}

void KsMakeUpanForLogin::sltCheckUserExist(bool exists, QString)
{
    // The password is read at reply time, so an edit made while the first request ran goes into
    // the second.
    if (exists)
        m_operator->checkMakeUpanLogin(m_phoneEdit->text(), m_passwordEdit->text());
    else
        m_errorTwo->setText(QObject::tr("ID_UNREG"));
}

// Keys go to every chosen drive; a drive that took none is named, and nothing claims success.
void KsMakeUpanForLogin::sltMakeUpanLogin(bool success, QJsonObject data, QString message)
{
    if (!success) {
        m_errorTwo->setText(message);
        return;
    }
    const QString usertoken = data.value(QStringLiteral("usertoken")).toString();
    // With nothing selected, the reply changes nothing.
    if (m_selection.isEmpty())
        return;
    QStringList failed;
    for (KsTableWidgetItem *cell : qAsConst(m_selection)) {
        // The root name is found by a reverse lookup in m_cellsByName, a linear search for each
        // cell.
        const QString name = m_cellsByName.key(cell);
        if (!writeUpanKeyFile(name, usertoken))
            failed << m_drives.value(name).value(QStringLiteral("showName")).toString();
    }
    if (!failed.isEmpty()) {
        // The failed drives are listed by their shown names, joined with ", ".
        m_errorTwo->setText(
            QObject::tr("ID_OPERATION_FAILED") + QStringLiteral(": ") + failed.join(QStringLiteral(", ")));
        return;
    }
    // On full success only the inputs are cleared; the table and selection stay.
    clearInputs();
    emit sigShowMakePanOkWidget(QObject::tr("ID_MAKE_LOGIN_UPAN_SUCCESS"), QObject::tr("ID_INSERT_UPAN_AUTO_LOGIN"));
}

void KsMakeUpanForLogin::sltExecuteAutoUpanLogin()
{
    // Unlike the bottom link, this keeps the phone number and password.
    clearUDiskTable();
    emit sigGoToUpanAutoLoginPage();
}

void KsMakeUpanForLogin::sltLinePhoneTextChanged(QString)
{
    clearErrors();
    // A new phone number empties the password. When there was one, that clear also fires
    // sltLinePwdTextChanged, which hides the Caps Lock bubble.
    m_passwordEdit->clear();
    m_passwordEdit->setPlaceholderText(QObject::tr("ID_PASSWORD"));
}

void KsMakeUpanForLogin::sltLinePwdTextChanged(QString)
{
    if (m_capsToast)
        m_capsToast->hide();
    clearErrors();
}

void KsMakeUpanForLogin::slotCapsLockState(bool on)
{
    if (m_capsToast)
        m_capsToast->setVisible(on);
    // The icon follows only when the signal came from a KsLineEdit; a direct call changes just the
    // bubble.
    if (auto *edit = qobject_cast<KsLineEdit *>(sender()))
        edit->setCapsLockIconVisible(on);
}

void KsMakeUpanForLogin::sltSetToastPos(QString)
{
    if (!m_capsToast || !m_parent)
        return;
    // Placed from the outer window's position plus scaled offsets beside the password row. At
    // scale 1, a window at (100, 50) with the row at y 150 puts it at (702, 246), at the 110 × 32
    // size initWidget gave it.
    m_capsToast->setGeometry(m_parent->x() + px(602, m_scale), m_parent->y() + m_passwordRow->y() + px(46, m_scale),
        px(110, m_scale), px(32, m_scale));
}
