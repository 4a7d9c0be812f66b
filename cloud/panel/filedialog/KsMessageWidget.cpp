/*
 * Builds the file dialog's fixed-size modal message box from a title strip, a body and a bottom
 * bar of OK and Cancel, all scaled by the factor given to the constructor. The constructor builds
 * both strips before placing them, and only the title-body-bottom layout puts them in the column.
 * The body stays empty until one of setMessage, setPixmapMessage or setContentWidget fills it. OK
 * and Cancel close the box through accept and reject and then emit sigOK or sigCancle, and Return
 * clicks OK when it can.
 */
#include "KsMessageWidget.h"

#include "KsFileDialogStyle.h"
#include "KsPixmapLabel.h"
#include "KsPushButton.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

using KsFileDialogStyle::integer;
using KsFileDialogStyle::px;

namespace {
// Above this height the detail lines scroll inside the box.
const int kMaxDetailHeight = 200;
// The only layoutType the constructor lays out; any other value leaves the body hidden and the
// strips out of the column.
const int kLayoutTitleBodyBottom = 2;
} // namespace

KsMessageWidget::KsMessageWidget(QWidget *parent, double scale, int layoutType, bool spacer)
    : KsBaseDialog(parent, true)
    , m_parent(parent)
    , m_spacer(spacer)
    , m_layoutType(layoutType)
    , m_scale(scale)
{
    // Every size below is a design size in pixels that px or integer scales by s, so one factor
    // sizes the whole box.
    const double s = scale;
    // Takes back one override cursor, such as a busy cursor set before the box was asked for, so
    // the box does not open under it.
    QGuiApplication::restoreOverrideCursor();
    setFixedSize(px(370, s), px(262, s));

    // The strips and the body are children of m_content, so m_content must exist before
    // buildTitleStrip and buildBottomBar run.
    m_content = new QWidget(this);
    m_boxLayout = new QVBoxLayout(m_content);
    m_boxLayout->setContentsMargins(0, 0, 0, 0);
    m_boxLayout->setSpacing(0);

    buildTitleStrip();
    buildBottomBar();
    if (layoutType == kLayoutTitleBodyBottom) {
        m_boxLayout->addWidget(m_titleStrip);
        m_body = new QWidget(m_content);
        m_boxLayout->addWidget(m_body);
        // The spacer is a fixed 40-pixel label under the body; without it a stretch takes the
        // spare height so the bottom bar stays at the bottom.
        if (spacer) {
            m_spacerLabel = new QLabel(m_content);
            m_spacerLabel->setObjectName(QStringLiteral("label"));
            m_spacerLabel->setFixedHeight(px(40, s));
            m_boxLayout->addWidget(m_spacerLabel);
        } else {
            m_boxLayout->addStretch(1);
        }
        m_boxLayout->addWidget(m_bottomBar);
    } else {
        // Other layouts are not used by the file dialog: the body still exists for the setters.
        m_body = new QWidget(m_content);
        m_body->hide();
    }
    addContentWidget(m_content);
}

// Lays out logo, title, a stretch, then minimise and close, so the stretch pushes both buttons to
// the right edge.
void KsMessageWidget::buildTitleStrip()
{
    const double s = m_scale;
    m_titleStrip = new QLabel(m_content);
    m_titleStrip->setFixedHeight(px(39, s));
    m_titleStrip->setStyleSheet(QStringLiteral("border-top-left-radius: %1px;border-top-right-radius: %1px;"
                                               "border-bottom:1px solid #d9d9d9;background-color:rgb(255,255,255);")
                                    .arg(integer(5, s)));
    auto *row = new QHBoxLayout(m_titleStrip);
    // The 2-pixel bottom margin keeps the children off the strip's 1-pixel bottom border.
    row->setContentsMargins(0, 0, 0, px(2, s));
    row->setSpacing(0);

    m_titleLabel = new QLabel(m_titleStrip);
    m_titleLabel->setObjectName(QStringLiteral("cmessagewidgetTitle"));
    m_titleLabel->setStyleSheet(
        QStringLiteral("QLabel#cmessagewidgetTitle{font-size:%1px;color:#333333;border:none;}").arg(integer(14, s)));
    m_logoLabel = new QLabel(m_titleStrip);
    m_logoLabel->setObjectName(QStringLiteral("cmessageboxlogo"));
    m_logoLabel->setFixedSize(px(10, s), px(10, s));
    m_logoLabel->setStyleSheet(QStringLiteral("QLabel#cmessageboxlogo{border:none;}"));

    // The close button is built at scale 1.0; its size is set here in scaled pixels instead.
    m_closeButton = new KsPushButton(m_titleStrip, 1.0);
    m_closeButton->setObjectName(QStringLiteral("cmessageboxclose"));
    m_closeButton->setAutoDefault(false);
    m_closeButton->setDefault(false);
    // No focus, so Return reaches keyPressEvent and cannot activate close; Ctrl+W still closes the
    // box.
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    m_closeButton->setFixedSize(px(38, s), px(38, s));
    m_closeButton->setStyleSheet(QStringLiteral("KsPushButton{border-top-right-radius: 0px;}"));
    // Close only closes the box: neither sigOK nor sigCancle is emitted from this button.
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);

    m_minimizeButton = new KsPushButton(m_titleStrip, 1.0);
    m_minimizeButton->setAutoDefault(false);
    m_minimizeButton->setDefault(false);
    m_minimizeButton->setFocusPolicy(Qt::NoFocus);
    // Built and wired but hidden; showing it is left to code that holds the widget.
    m_minimizeButton->hide();
    connect(m_minimizeButton, &QPushButton::clicked, this, &QWidget::showMinimized);

    row->addWidget(m_logoLabel);
    row->addWidget(m_titleLabel);
    row->addStretch();
    row->addWidget(m_minimizeButton, 0, Qt::AlignRight);
    row->addWidget(m_closeButton, 0, Qt::AlignRight);
}

void KsMessageWidget::buildBottomBar()
{
    const double s = m_scale;
    m_bottomBar = new QWidget(m_content);
    m_bottomBar->setObjectName(QStringLiteral("messageboxBottom"));
    m_bottomBar->setFixedHeight(px(56, s));
    m_bottomBar->setStyleSheet(QStringLiteral("QWidget#messageboxBottom{border-bottom-left-radius:%1px;"
                                              "border-bottom-right-radius:%1px;background:#f7f7f7;"
                                              "border-top:1px solid #dbdbdb;}")
                                   .arg(integer(5, s)));
    auto *row = new QHBoxLayout(m_bottomBar);
    row->setContentsMargins(0, px(12, s), 0, px(12, s));
    row->setSpacing(px(20, s));
    row->setAlignment(Qt::AlignCenter);

    // Gives OK and Cancel the same 108 by 32 scaled size and no focus, and adds each to the
    // centred row in call order, so OK stands left of Cancel.
    auto makeButton = [this, s, row](const QString &name, const QString &text, const QString &rules) {
        auto *button = new QPushButton(text, m_bottomBar);
        button->setObjectName(name);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFixedSize(px(108, s), px(32, s));
        button->setStyleSheet(rules);
        row->addWidget(button);
        return button;
    };
    m_okButton = makeButton(QStringLiteral("messageboxOk"), tr("ID_SETTING_OKBUTTOM"),
                            QStringLiteral("QPushButton#messageboxOk{background:#00b266;border-radius:%1px;border:none;"
                                           "font-size:%2px;color:#ffffff;}"
                                           "QPushButton#messageboxOk:hover{background:#009e5b;}"
                                           "QPushButton#messageboxOk:pressed{background:#009e5b;}")
                                .arg(integer(2, s), integer(12, s)));
    m_cancelButton =
        makeButton(QStringLiteral("messageboxCancel"), tr("ID_CANCEL"),
                   QStringLiteral("QPushButton#messageboxCancel{background:#ffffff;border-radius:%1px;"
                                  "border:1px solid #cccccc;font-size:%2px;color:#333333;}"
                                  "QPushButton#messageboxCancel:hover{background:#ededed;}"
                                  "QPushButton#messageboxCancel:pressed{background:#ededed;}")
                       .arg(integer(2, s), integer(12, s)));

    // Slots run in connection order, so accept or reject has already set the result when sigOK or
    // sigCancle reaches its receivers.
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_okButton, &QPushButton::clicked, this, &KsMessageWidget::sigOK);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cancelButton, &QPushButton::clicked, this, &KsMessageWidget::sigCancle);
}

void KsMessageWidget::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
}

void KsMessageWidget::setCloseIcon(const QString &path)
{
    m_closeButton->setIconPath(path);
}

void KsMessageWidget::setCancelVisible(bool visible)
{
    // Remembered so updateBottomBar can tell whether any button is still wanted.
    m_cancelShown = visible;
    m_cancelButton->setVisible(visible);
    updateBottomBar();
}

void KsMessageWidget::updateBottomBar()
{
    // The bar hides only when neither OK nor Cancel is wanted, so a box with no buttons loses its
    // bottom strip.
    m_bottomBar->setVisible(m_okShown || m_cancelShown);
}

// Installs a layout on m_body; a widget holds one layout, so only one of setMessage,
// setPixmapMessage or setContentWidget can fill a given box.
void KsMessageWidget::setMessage(const QString &picturePath, const QString &text, const QStringList &details)
{
    const double s = m_scale;
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->setAlignment(Qt::AlignCenter);
    auto *picture = new QLabel(m_body);
    // An empty path gives a null pixmap, so no file lookup is made and the picture takes no room.
    picture->setPixmap(picturePath.isEmpty() ? QPixmap() : QPixmap(picturePath));
    picture->adjustSize();
    auto *textLabel = new QLabel(text, m_body);
    textLabel->setContentsMargins(0, 0, 0, 0);
    textLabel->adjustSize();
    row->addWidget(picture);
    row->addWidget(textLabel);

    auto *edit = new QTextEdit(m_body);
    edit->setObjectName(QStringLiteral("errorinfo"));
    edit->setReadOnly(true);
    edit->setContentsMargins(0, 0, 0, 0);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setWordWrapMode(QTextOption::WrapAnywhere);
    edit->setAlignment(Qt::AlignCenter);
    edit->setStyleSheet(QStringLiteral("QTextEdit#errorinfo{color:#666666;font:%1px;}").arg(integer(16, s)));
    // Empty detail lines are skipped, so blank entries add no gaps.
    for (const QString &line : details) {
        if (!line.isEmpty())
            edit->append(line);
    }
    edit->moveCursor(QTextCursor::Start);
    // The document is laid out at the width the edit will have in the body.
    edit->document()->setTextWidth(width() - 2 * px(30, s) - 2 * px(5, m_scaleFactor));
    // Height of the laid-out text plus the frame on both sides, capped at kMaxDetailHeight: a
    // 150-pixel text with no frame gives 154, a 300-pixel text gives 204 and scrolls.
    const int h = static_cast<int>(edit->document()->size().height()) + 2 * edit->frameWidth();
    edit->setFixedHeight(h <= kMaxDetailHeight ? h + 4 : kMaxDetailHeight + 4);

    auto *column = new QVBoxLayout(m_body);
    // These 30-pixel side margins are the ones subtracted from the text width above.
    column->setContentsMargins(px(30, s), 0, px(30, s), 0);
    column->setAlignment(Qt::AlignTop);
    column->setSpacing(px(10, s));
    column->addLayout(row);
    column->addWidget(edit);
}

// Builds a centred picture-and-text row over a centred description and hands the panel to
// setContentWidget, so it follows the same one-layout rule.
void KsMessageWidget::setPixmapMessage(const QString &picturePath, const QString &text, const QString &description)
{
    const double s = m_scale;
    auto *panel = new QWidget(m_content);
    const QMargins margins = contentsMargins();
    // Takes the dialog's own side margins off 368 scaled pixels so the panel fits inside the box.
    panel->setMinimumWidth(px(368, s) - margins.left() - margins.right());
    panel->setContentsMargins(px(20, s), 0, px(20, s), px(20, s));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(px(10, s));

    auto *label = new KsPixmapLabel(panel, picturePath.isEmpty() ? QPixmap() : QPixmap(picturePath), text);
    label->setStyleSheet(QStringLiteral("QLabel{color:#666666;font:%1px;}").arg(integer(16, s)));
    label->setSpacing(px(10, s));
    // Stretch 1 lets the picture row take the spare height while the description keeps its own.
    column->addWidget(label, 1, Qt::AlignHCenter);

    auto *descriptionLabel = new QLabel(description, panel);
    descriptionLabel->setObjectName(QStringLiteral("declbl"));
    descriptionLabel->setStyleSheet(QStringLiteral("QLabel#declbl{color:#666666;font:%1px;}").arg(integer(16, s)));
    descriptionLabel->setContentsMargins(0, 0, 0, 0);
    descriptionLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(descriptionLabel);
    setContentWidget(panel);
}

void KsMessageWidget::setContentWidget(QWidget *widget)
{
    // Kept so the widget placed in the body can be reached later.
    m_bodyContent = widget;
    // The row has no margins or spacing, so the given widget fills the body.
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(widget);
    m_body->adjustSize();
}

void KsMessageWidget::keyPressEvent(QKeyEvent *event)
{
    // Only Return and Enter are handled; the base handler is never called, so the dialog's own key
    // handling never runs.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // OK is clicked only when the user could click it, so a disabled or hidden OK does not
        // accept; sigReturnKeyPressed is emitted either way.
        if (m_okButton->isEnabled() && m_okButton->isVisible())
            m_okButton->click();
        emit sigReturnKeyPressed();
    }
    // Every other key stops here: Escape must not close the box behind the user's back.
}

void KsMessageWidget::showEvent(QShowEvent *event)
{
    // With no parent to centre on, the box is centred by the primary screen's width and height
    // before the base show runs.
    if (!m_parent) {
        const QRect desktop = QGuiApplication::primaryScreen()->geometry();
        move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
    }
    KsBaseDialog::showEvent(event);
}
