/*
 * Builds the modal feedback dialog in code at the application's scale factor and keeps its two
 * inputs within their limits. Widgets get object names that the style sheet selects on and that
 * connectSlotsByName uses to wire the on_<object>_<signal> slots. A widget or slot renamed on one
 * side only silently loses its style or its handler. Overlong input is cut back with the cursor
 * set by cursorAfterCut, and a tooltip is shown. Submit checks for text and a valid contact,
 * closes the dialog and passes both to the cloud singleton. Any close empties both fields.
 */
#include "KsFeedbackWidget.h"

#include "IKsClound.h"
#include "KsTipDialog.h"
#include "KsWidgetHelpers.h"

#include <QApplication>
#include <QColor>
#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExp>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const int kMaxText = 300;
const int kMaxContact = 60;

double appScale()
{
    // Reads the application-wide "scalefactor" property; 1.0 when it is not set.
    const QVariant value = qApp->property("scalefactor");
    return value.isValid() ? value.toDouble() : 1.0;
}

// After cutting text back to its limit: the cursor stands at the limit when it was beyond
// it, else one place back (just before the character typed in the middle).
int cursorAfterCut(int position, int limit)
{
    // Example with limit 300: typing at the end gives position 301 and the cursor goes to 300. A
    // character typed at position 150 in the middle leaves the cursor at 149. Position 0 stays 0.
    return position > limit ? limit : std::max(0, position - 1);
}

} // namespace

KsFeedbackWidget::KsFeedbackWidget(QWidget *parent)
    : KsMovableDlg(parent)
{
    const double s = appScale();
    setObjectName("this");
    // The scaled size is the frame; the extra 20 pixels are not scaled.
    setFixedSize(int(520 * s) + 20, int(400 * s) + 20);
    buildUi(s);
    applyStyle(s);
    // Must run after buildUi has named the widgets, or no on_… slot finds its sender.
    QMetaObject::connectSlotsByName(this);
    // Dragging works only in the top strip, which has the same height as the title bar.
    setDragRect(QRect(0, 0, width(), int(40 * s)));
    // Whatever ends the dialog, its content does not survive the closing.
    connect(
        this, &QDialog::finished, this,
        [this] {
            m_leContactInfo->clear();
            m_teText->clear();
        },
        Qt::DirectConnection);
}

KsFeedbackWidget::~KsFeedbackWidget() = default;

void KsFeedbackWidget::buildUi(double s)
{
    auto *grid = new QGridLayout(this);
    // The margin equals the shadow's blur radius, leaving room around the frame for the shadow to
    // paint.
    const int margin = int(10 * s);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setSpacing(0);

    auto *frame = new QWidget(this);
    auto *shadow = new QGraphicsDropShadowEffect(frame);
    shadow->setBlurRadius(10 * s);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 255));
    frame->setGraphicsEffect(shadow);
    grid->addWidget(frame);

    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);

    auto *top = new QWidget(frame);
    top->setObjectName("wdTop");
    top->setAttribute(Qt::WA_StyledBackground);
    top->setFixedHeight(int(40 * s));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(int(16 * s), 0, int(12 * s), 0);
    topLayout->setSpacing(0);
    m_lbTitle = new QLabel(KsWidgetHelpers::trObject("ID_FEEDBACK_TITLE"), top);
    m_lbTitle->setObjectName("m_lbTitle");
    m_pbClose = new QPushButton(top);
    m_pbClose->setObjectName("m_pbClose");
    m_pbClose->setFixedSize(int(16 * s), int(16 * s));
    m_pbClose->setFocusPolicy(Qt::NoFocus);
    topLayout->addWidget(m_lbTitle);
    topLayout->addStretch();
    topLayout->addWidget(m_pbClose);

    auto *bottom = new QWidget(frame);
    bottom->setObjectName("wdBtm");
    bottom->setAttribute(Qt::WA_StyledBackground);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(int(26 * s));

    auto *inputs = new QVBoxLayout;
    inputs->setContentsMargins(int(16 * s), int(16 * s), int(16 * s), 0);
    inputs->setSpacing(int(16 * s));
    auto *textArea = new QWidget(bottom);
    textArea->setObjectName("wdTxt");
    textArea->setAttribute(Qt::WA_StyledBackground);
    auto *textLayout = new QVBoxLayout(textArea);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(0);
    m_teText = new QTextEdit(textArea);
    m_teText->setObjectName("m_teText");
    m_teText->setAcceptRichText(false);
    m_teText->setPlaceholderText(KsWidgetHelpers::trObject("ID_FEEDBACK_USER_TIP"));
    // Starts at 0 out of kMaxText; on_m_teText_textChanged keeps it current.
    m_lbCount = new QLabel(QString("0/%1").arg(kMaxText), textArea);
    m_lbCount->setObjectName("m_lbCount");
    textLayout->addWidget(m_teText, 1);
    textLayout->addWidget(m_lbCount, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_leContactInfo = new QLineEdit(bottom);
    m_leContactInfo->setObjectName("m_leContactInfo");
    m_leContactInfo->setFixedHeight(int(32 * s));
    m_leContactInfo->setPlaceholderText(KsWidgetHelpers::trObject("ID_FEEDBACK_USER_CONTACT"));
    inputs->addWidget(textArea);
    inputs->addWidget(m_leContactInfo);
    bottomLayout->addLayout(inputs);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    m_pbSubmit = new QPushButton(KsWidgetHelpers::trObject("ID_FEEDBACK_SUBMIT"), bottom);
    m_pbSubmit->setObjectName("m_pbSubmit");
    m_pbSubmit->setFixedSize(int(90 * s), int(32 * s));
    m_pbSubmit->setFocusPolicy(Qt::NoFocus);
    buttons->addStretch();
    buttons->addWidget(m_pbSubmit);
    buttons->addStretch();
    bottomLayout->addLayout(buttons);
    bottomLayout->addSpacing(int(16 * s));

    frameLayout->addWidget(top);
    frameLayout->addWidget(bottom);
}

void KsFeedbackWidget::applyStyle(double s)
{
    const int radius = int(12 * s);
    // Borders stay at least one pixel thick at scales below 1.
    const int line = std::max(1, int(s));
    setStyleSheet(
        QString("QWidget{font-family:Microsoft YaHei;color:#ffffff;font-size:%1px;}"
                "QWidget#wdTop{background-color:#292929;border-top-left-radius:%2px;border-top-right-radius:%2px;"
                "border-bottom:%3px solid #000000;}"
                "QWidget#wdBtm{background-color:#2c2c2c;border-bottom-left-radius:%2px;"
                "border-bottom-right-radius:%2px;}"
                "QWidget#wdTxt{background-color:#2D2D2D;border:1px solid #606060;border-radius:%4px;}"
                "QTextEdit#m_teText{background:transparent;border:none;color:#ADADAD;padding:%5px;}"
                "QLabel#m_lbCount{background:transparent;color:#ADADAD;padding-right:%5px;}"
                "QLabel#m_lbTitle{background:transparent;}"
                "QLineEdit#m_leContactInfo{background-color:#2D2D2D;border:1px solid #606060;border-radius:%4px;"
                "color:#848484;padding-left:%5px;}"
                "QPushButton#m_pbClose{background:transparent;border-image:url(:/images/file_av_login/"
                "window_close.png);}"
                "QPushButton#m_pbClose:hover{border-image:url(:/images/file_av_login/window_close_hover.png);}"
                "QPushButton#m_pbClose:pressed{border-image:url(:/images/file_av_login/window_close_press.png);}"
                "QPushButton#m_pbSubmit{background-color:#2D2D2D;border:1px solid #979797;border-radius:%4px;"
                "color:#ffffff;}"
                "QPushButton#m_pbSubmit:disabled{color:#666666;}"
                "QPushButton#m_pbSubmit:hover,QPushButton#m_pbSubmit:pressed{background-color:#61CEE4;}"
                "QScrollBar:vertical{width:8px;background:transparent;}"
                "QScrollBar::handle:vertical{background:#515151;border-radius:4px;}")
            .arg(int(14 * s))
            .arg(radius)
            .arg(line)
            .arg(int(4 * s))
            .arg(int(8 * s)));
}

bool KsFeedbackWidget::isValidContact(const QString &contact)
{
    // An empty contact is allowed, because the contact field is optional.
    if (contact.isEmpty())
        return true;
    QRegExp mobile("^[1][0-9]{10}$");
    if (mobile.exactMatch(contact))
        return true;
    QRegExp mail("\\w[-\\w.+]*@([A-Za-z0-9][-A-Za-z0-9]+\\.)+[A-Za-z]{2,14}");
    return mail.exactMatch(contact);
}

void KsFeedbackWidget::showCountError()
{
    // The tooltip is shown under the contact field, even when the comment text was the one that
    // was cut.
    QToolTip::showText(m_leContactInfo->mapToGlobal(m_leContactInfo->rect().bottomLeft()),
        KsWidgetHelpers::trObject("ID_COUNT_ERROR"));
}

void KsFeedbackWidget::showNotice(const QString &text)
{
    KsTipDialog tip(this);
    tip.setInfo(text, KsWidgetHelpers::trObject("ID_WARNING_OK"), false);
    tip.exec();
}

void KsFeedbackWidget::on_m_teText_textChanged()
{
    const QString text = m_teText->toPlainText();
    // setPlainText emits textChanged again. That second call finds the text within the limit and
    // only updates the count, so there is no loop.
    if (text.length() > kMaxText) {
        const int position = m_teText->textCursor().position();
        m_teText->setPlainText(text.left(kMaxText));
        QTextCursor cursor = m_teText->textCursor();
        cursor.setPosition(cursorAfterCut(position, kMaxText));
        m_teText->setTextCursor(cursor);
        showCountError();
    }
    // The count is read after any cut, so it never shows more than kMaxText.
    m_lbCount->setText(QString("%1/%2").arg(m_teText->toPlainText().length()).arg(kMaxText));
}

void KsFeedbackWidget::on_m_leContactInfo_textChanged(const QString &txt)
{
    if (txt.length() <= kMaxContact)
        return;
    // setText emits textChanged again, but the text then has kMaxContact characters and the early
    // return ends it.
    const int position = m_leContactInfo->cursorPosition();
    m_leContactInfo->setText(txt.left(kMaxContact));
    m_leContactInfo->setCursorPosition(cursorAfterCut(position, kMaxContact));
    showCountError();
}

void KsFeedbackWidget::on_m_pbClose_clicked()
{
    // With no comment written, the dialog closes straight away without asking.
    if (m_teText->toPlainText().isEmpty()) {
        done(QDialog::Rejected);
        return;
    }
    // Both inputs are disabled while the confirmation box is open. They are re-enabled afterwards,
    // whatever the answer, so they are usable on the next showing.
    m_teText->setEnabled(false);
    m_leContactInfo->setEnabled(false);
    KsTipDialog ask(this);
    ask.setInfo(KsWidgetHelpers::trObject("ID_CHOOSE_EXIT_FEEDBACK"), KsWidgetHelpers::trObject("ID_WARNING_OK"),
        KsWidgetHelpers::trObject("ID_WARNING_CANCEL"), false);
    // A result of 1 (QDialog::Accepted) confirms leaving; the typed text is then discarded by the
    // finished handler.
    if (ask.exec() == 1)
        done(QDialog::Rejected);
    m_teText->setEnabled(true);
    m_leContactInfo->setEnabled(true);
}

void KsFeedbackWidget::on_m_pbSubmit_clicked()
{
    qDebug() << "KsFeedbackWidget::on_m_pbSubmit_clicked";
    const QString text = m_teText->toPlainText();
    if (text.isEmpty()) {
        showNotice(KsWidgetHelpers::trObject("ID_SUBMIT_EMPTY"));
        return;
    }
    const QString contact = m_leContactInfo->text();
    if (!isValidContact(contact)) {
        showNotice(KsWidgetHelpers::trObject("ID_SUBMIT_FORMAT_ERROR"));
        return;
    }
    // Both were read before the closing empties the fields.
    done(QDialog::Accepted);
    IKsClound::getInstance()->submitFeedback(text, contact);
}
