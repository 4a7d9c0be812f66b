/*
 * Builds a frameless, shadowed question dialog. A label shows the tip, and up to three answer
 * buttons sit in a row below it, with a close button in the label's corner; each button ends
 * exec() with its own code through done(). The constructor lays the widgets out once. setInfo then
 * fills the texts, hides each answer whose text is empty, resizes the dialog to the tip through
 * fitText and brokenIntoLines, and restyles the buttons so the visible row keeps rounded outer
 * corners. All sizes are design pixels multiplied by the application scale factor.
 */
#include "KsTipDialog.h"

#include "KsWidgetHelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

using KsWidgetHelpers::scaled;

namespace {
// Room left beside a single line; around wrapped text, enough to clear the close button.
constexpr int kPlainPadding = 8;
constexpr int kWrapPadding = 28;
} // namespace

// Sheet for the whole dialog: %1 is the font size, %2 the corner radius and %3 the border width,
// all scaled in the constructor; the per-button sheets below later replace the button border rules
// to match which answers are shown.
static const char *kDialogStyle
    = "QWidget{font-size:%1px;color:#eeeeee}QLabel#lbTip{background-color:#484848;border-top-left-radius:%2px;"
      "border-top-right-radius:%2px;}QPushButton{background-color:#3f3f3f;}QPushButton:pressed{color:#7DE9FF}"
      "QPushButton:hover{color:#7DE9FF}QPushButton#pbClose{border-image:url(:/images/file_av_login/"
      "window_close.png);background-color:transparent;}QPushButton#pbClose:hover{border-image:url(:/images/"
      "file_av_login/window_close_hover.png);}QPushButton#pbClose:pressed {border-image:url(:/images/file_av_login/"
      "window_close_press.png);}QPushButton#pbLeft{border-top: %3px solid #2F2F2F;border-bottom-left-radius:%2px;}"
      "QPushButton#pbCenter{border-top: %3px solid #2F2F2F;border-left: %3px solid #2F2F2F;border-right: %3px "
      "solid #2F2F2F;}QPushButton#pbRight{border-top: %3px solid #2F2F2F;border-bottom-right-radius:%2px;}";

// Per-button sheets set by applyButtonStyles, with %1 the border width and %2 the corner radius; a
// sheet set on the button itself takes precedence over the dialog's rule for the same object name.
static const char *kLeftStyle = "QPushButton#pbLeft{border-top: %1px solid #2F2F2F;border-bottom-left-radius:%2px;}";
static const char *kLeftAloneStyle = "QPushButton#pbLeft{border-top: %1px solid #2F2F2F;border-bottom-left-radius:%2px;"
                                     "border-bottom-right-radius:%2px;}";
static const char *kCenterMiddleStyle = "QPushButton#pbCenter{border-top: %1px solid #2F2F2F;border-left: %1px solid "
                                        "#2F2F2F;border-right: %1px solid #2F2F2F;}";
static const char *kCenterLastStyle
    = "QPushButton#pbCenter{border-top: %1px solid #2F2F2F;border-bottom-right-radius:%2px;}";
static const char *kRightStyle = "QPushButton#pbRight{border-top: %1px solid #2F2F2F;border-bottom-right-radius:%2px;}";

KsTipDialog::KsTipDialog(QWidget *parent)
    : KsMovableDlg(parent)
{
    // The close button's pictures come from the library's resources, so they are registered before
    // the style sheet refers to them.
    KsWidgetHelpers::initResources();
    const double s = KsWidgetHelpers::appScaleFactor();
    // The unscaled 20 is added on top of the scaled design size; fitText computes the same base
    // size when it restores or grows the dialog.
    setFixedSize(scaled(300, s) + 20, scaled(186, s) + 20);
    setWindowFlags(windowFlags() | Qt::Tool);
    setObjectName("this");
    buildWidgets(s);
    // At scale 1 this gives 16 px text, 8 px corners and 1 px borders.
    setStyleSheet(QString(kDialogStyle).arg(scaled(16, s)).arg(scaled(8, s)).arg(scaled(1, s)));
}

void KsTipDialog::buildWidgets(double s)
{
    // Grid margins of a scaled 10 px surround the single panel widget.
    auto *grid = new QGridLayout(this);
    const int margin = scaled(10, s);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setSpacing(0);

    // The margins leave room for the shadow around the panel.
    auto *back = new QWidget(this);
    KsWidgetHelpers::addBlackShadow(back, scaled(10, s));
    grid->addWidget(back);

    auto *column = new QVBoxLayout(back);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    lbTip = new QLabel(back);
    lbTip->setObjectName("lbTip");
    lbTip->setAlignment(Qt::AlignCenter);
    // Margins that keep broken text clear of the close button must not move the button.
    lbTip->setAttribute(Qt::WA_LayoutOnEntireRect);
    column->addWidget(lbTip, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // answers holds the addresses of the member pointers, so the loop creates the three buttons
    // alike and still stores each in its own member; the order left, centre, right is the order in
    // the row.
    QPushButton **answers[] = { &pbLeft, &pbCenter, &pbRight };
    const char *names[] = { "pbLeft", "pbCenter", "pbRight" };
    const int codes[] = { m_leftCode, m_centerCode, m_rightCode };
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(back);
        button->setObjectName(names[i]);
        button->setFixedHeight(scaled(40, s));
        // The code is copied into the lambda because codes is a local array that no longer exists
        // when the button is clicked; done(code) makes exec() return it.
        const int code = codes[i];
        connect(button, &QPushButton::clicked, this, [this, code] { done(code); });
        buttons->addWidget(button);
        *answers[i] = button;
    }
    column->addLayout(buttons);

    // The close button sits in the label's top-right corner.
    auto *tipLayout = new QVBoxLayout(lbTip);
    tipLayout->setContentsMargins(0, 0, 0, 0);
    tipLayout->setSpacing(0);
    auto *closeRow = new QHBoxLayout;
    // Top and right margins of a scaled 8 px inset the close button from the label's corner, and
    // the two stretches push it right and up.
    closeRow->setContentsMargins(0, scaled(8, s), scaled(8, s), 0);
    closeRow->setSpacing(0);
    closeRow->addStretch();
    pbClose = new QPushButton(lbTip);
    pbClose->setObjectName("pbClose");
    pbClose->setFixedSize(scaled(16, s), scaled(16, s));
    connect(pbClose, &QPushButton::clicked, this, [this] { done(m_closeCode); });
    closeRow->addWidget(pbClose);
    tipLayout->addLayout(closeRow);
    tipLayout->addStretch();
}

void KsTipDialog::setInfo(
    const QString &tip, const QString &leftText, const QString &centerText, const QString &rightText, bool closeVisible)
{
    // The raw tip is kept so fitText measures and breaks the original text rather than a label
    // text already broken into lines.
    m_tip = tip;
    pbLeft->setText(leftText);
    pbCenter->setText(centerText);
    pbRight->setText(rightText);
    // An empty text hides its answer, and the row's layout shares the width among the remaining
    // buttons.
    pbLeft->setVisible(!leftText.isEmpty());
    pbCenter->setVisible(!centerText.isEmpty());
    pbRight->setVisible(!rightText.isEmpty());
    pbClose->setVisible(closeVisible);
    // Runs on every setInfo, so a shorter tip shrinks the dialog back to its base size.
    fitText();
    applyButtonStyles(
        !leftText.isEmpty(), !centerText.isEmpty(), !rightText.isEmpty(), KsWidgetHelpers::appScaleFactor());
}

// Two-answer form: the right button gets an empty text and is hidden.
void KsTipDialog::setInfo(const QString &tip, const QString &leftText, const QString &centerText, bool closeVisible)
{
    setInfo(tip, leftText, centerText, QString(), closeVisible);
}

// One-answer form: only the left button is shown, and applyButtonStyles rounds both of its bottom
// corners.
void KsTipDialog::setInfo(const QString &tip, const QString &leftText, bool closeVisible)
{
    setInfo(tip, leftText, QString(), QString(), closeVisible);
}

// A text that fits keeps the dialog's size and one centred line. A longer one is broken into
// lines clear of the close button, between words where it can and anywhere inside a word too
// long for a line (a file path), and the dialog grows downwards, within the screen, to show it.
void KsTipDialog::fitText()
{
    const double s = KsWidgetHelpers::appScaleFactor();
    const QSize base(scaled(300, s) + 20, scaled(186, s) + 20);
    lbTip->ensurePolished();
    const QFontMetrics metrics(lbTip->font());
    const int labelWidth = scaled(300, s);
    // Example at scale 1: the label is 300 px wide with 8 px kept on each side, so a line up to
    // 284 px with no newline fits.
    const bool fits = !m_tip.contains(QLatin1Char('\n'))
        && metrics.horizontalAdvance(m_tip) <= labelWidth - 2 * scaled(kPlainPadding, s);
    if (fits) {
        lbTip->setContentsMargins(0, 0, 0, 0);
        lbTip->setText(m_tip);
        setFixedSize(base);
        return;
    }
    // At scale 1 the padding is 28 px on every side, so lines are broken at 244 px.
    const int pad = scaled(kWrapPadding, s);
    lbTip->setContentsMargins(pad, pad, pad, pad);
    lbTip->setText(brokenIntoLines(m_tip, lbTip->font(), labelWidth - 2 * pad));
    // The tall rectangle leaves the height unbounded; without a wrap flag, the measurement counts
    // only the lines the text already holds.
    const int textHeight
        = metrics.boundingRect(QRect(0, 0, labelWidth, 1 << 20), Qt::AlignCenter, lbTip->text()).height();
    // The label's design height is the panel height minus the 40 px button row. Example at scale
    // 1: five lines measuring 120 px plus 56 px of padding exceed 146 px by 30, so the dialog
    // grows from 206 to 236 px.
    const int labelHeight = scaled(186, s) - scaled(40, s);
    int height = base.height() + std::max(0, textHeight + 2 * pad - labelHeight);
    // The height is capped at the screen's available height; with no screen known, it is not
    // capped.
    if (const QScreen *screen = this->screen())
        height = std::min(height, screen->availableGeometry().height());
    setFixedSize(base.width(), height);
}

QString KsTipDialog::brokenIntoLines(const QString &text, const QFont &font, int width)
{
    QStringList lines;
    QTextOption option(Qt::AlignCenter);
    // Breaks between words when it can, and inside a word only when that word alone is wider than
    // the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Each newline-separated paragraph is laid out on its own, so existing line breaks are kept.
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Trimming drops the space that a word-boundary break leaves at the end of a line.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        // An empty paragraph adds an empty entry, so a blank line in the tip survives the join.
        if (paragraph.isEmpty())
            lines << QString();
    }
    return lines.join(QLatin1Char('\n'));
}

// The outer corners of whatever buttons are visible stay rounded.
void KsTipDialog::applyButtonStyles(bool left, bool center, bool right, double s)
{
    const int line = scaled(1, s);
    const int radius = scaled(8, s);
    auto fill = [line, radius](const char *tmpl) { return QString(tmpl).arg(line).arg(radius); };
    // All three shown: the left and right buttons round their outer bottom corners, and the centre
    // one draws borders on both sides.
    if (left && center && right) {
        pbLeft->setStyleSheet(fill(kLeftStyle));
        pbCenter->setStyleSheet(QString(kCenterMiddleStyle).arg(line));
        pbRight->setStyleSheet(fill(kRightStyle));
    } else if (left && center) {
        pbLeft->setStyleSheet(fill(kLeftStyle));
        pbCenter->setStyleSheet(fill(kCenterLastStyle));
    } else if (left && right) {
        pbLeft->setStyleSheet(fill(kLeftStyle));
        pbRight->setStyleSheet(fill(kRightStyle));
    } else {
        // Any other combination, including only the left answer, gives the left button both bottom
        // corners.
        pbLeft->setStyleSheet(fill(kLeftAloneStyle));
    }
}
