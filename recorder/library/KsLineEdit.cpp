/*
 * Edits a file name whose suffix stays fixed. While editing, the field shows only the name, with a
 * byte counter at its right; on focus loss it shows name plus suffix again and leaves editing
 * mode. Length counts GBK bytes when that codec exists and UTF-8 bytes otherwise. An edit that
 * goes over the limit is undone from the last accepted text, which is kept as a dynamic property.
 * The flags m_settingOwnText and m_leaving mark text the editor sets itself, so the validator's
 * refusal handler stays silent for it. setEditing(true) must come before focus, since focusInEvent
 * ignores focus outside editing mode.
 */
#include "KsLineEdit.h"

#include "KsNameValidator.h"

#include <QDebug>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTextCodec>
#include <QToolTip>

namespace {

// Dynamic property that holds the last text within the limit; onTextChanged restores it when an
// edit overflows.
const char kOldTextProperty[] = "sOld";
const char kCounterStyle[] = "QLabel{background:transparent;color:%1;font-size:%2px;}";

} // namespace

KsLineEdit::KsLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_counter(new QLabel(this))
{
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QLineEdit::textChanged, this, &KsLineEdit::onTextChanged);
    auto *rule = new KsNameValidator(this);
    rule->setRefusedHandler([this]() {
        // Only an edit the rule turns back: the name shown with its suffix at the end of an
        // edit is checked too, and that is no refusal.
        if (m_editing && !m_settingOwnText && !m_leaving)
            showRefusal(QObject::tr("ID_NAME_INVALID_CHAR"));
    });
    setValidator(rule);
    m_counter->setObjectName(QStringLiteral("nameCounter"));
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The counter lies over the text's right margin, so mouse clicks on it pass through to the
    // editor.
    m_counter->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_counter->hide();
}

void KsLineEdit::setOwnText(const QString &text)
{
    m_settingOwnText = true;
    setText(text);
    m_settingOwnText = false;
}

void KsLineEdit::showRefusal(const QString &text)
{
    qDebug() << "KsLineEdit::showRefusal" << text;
    m_lastRefusal = text;
    // The tooltip appears at the field's bottom-left corner and goes away after kRefusalShowMs, 4
    // seconds.
    QToolTip::showText(mapToGlobal(rect().bottomLeft()), text, this, QRect(), kRefusalShowMs);
    emit sigRefused(text);
}

int KsLineEdit::counterWidth() const
{
    return m_counterShown ? m_counter->width() : 0;
}

void KsLineEdit::updateCounter()
{
    const int used = localByteCount(text());
    m_counter->setText(QStringLiteral("%1/%2").arg(used).arg(m_maxBytes));
    // Red once the next letter would no longer fit.
    const bool full = used >= m_maxBytes;
    // Two pixels smaller than the field's font and never below 9: a 14 px font gives 12, while a
    // font sized in points (pixelSize -1) gives 10.
    const int fontPx = qMax(9, font().pixelSize() > 0 ? font().pixelSize() - 2 : 10);
    m_counter->setStyleSheet(QString::fromLatin1(kCounterStyle)
                                 .arg(full ? QStringLiteral("#ff2a3a") : QStringLiteral("#888888"))
                                 .arg(fontPx));
}

void KsLineEdit::showCounter(bool on)
{
    m_counterShown = on;
    if (on) {
        updateCounter();
        // The width fits a pair such as "22/29" plus 6 px. The same width is kept as the right
        // text margin so the text never runs under the counter.
        const int width = m_counter->fontMetrics().horizontalAdvance(QStringLiteral("00/00")) + 6;
        m_counter->setGeometry(this->width() - width, 0, width, height());
        setTextMargins(0, 0, width, 0);
        m_counter->show();
    } else {
        m_counter->hide();
        setTextMargins(0, 0, 0, 0);
    }
}

void KsLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Characters outside the basic plane (emoji among them) never reach the name rule: the
    // line edit drops them as unprintable. They are refused all the same, with a word.
    const QString typed = event->text();
    if (m_editing && !typed.isEmpty() && typed.at(0).isHighSurrogate()) {
        showRefusal(QObject::tr("ID_NAME_INVALID_CHAR"));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void KsLineEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    if (m_counterShown)
        m_counter->setGeometry(width() - m_counter->width(), 0, m_counter->width(), height());
}

int KsLineEdit::localByteCount(const QString &text)
{
    // The limits were chosen for a GBK count (two bytes per CJK character).
    static QTextCodec *const codec = QTextCodec::codecForName("GBK");
    // Example: "ab" plus one CJK character counts 4 with GBK, and 5 with the UTF-8 fallback.
    if (codec)
        return codec->fromUnicode(text).size();
    return text.toUtf8().size();
}

void KsLineEdit::setFileName(const QString &name, const QString &suffix)
{
    m_name = name;
    m_suffix = suffix;
    setOwnText(name + suffix);
}

void KsLineEdit::setEditing(bool editing)
{
    m_editing = editing;
    setEnabled(editing);
    if (editing) {
        setFocusPolicy(Qt::StrongFocus);
        setFocus(Qt::OtherFocusReason);
    } else {
        setFocusPolicy(Qt::NoFocus);
    }
}

void KsLineEdit::setMaxNameLength(int bytes)
{
    m_maxBytes = bytes;
}

void KsLineEdit::onTextChanged(const QString &text)
{
    // The first text seen becomes the baseline, so the first overflow has something to revert to.
    if (!property(kOldTextProperty).isValid())
        setProperty(kOldTextProperty, text);

    // setOwnText re-enters this slot with the old text, which lies within the limit. The cursor
    // then moves back one, or to the limit: with a limit of 19 and the cursor at 6 after typing,
    // it returns to 5.
    if (localByteCount(text) > m_maxBytes) {
        const int cursor = cursorPosition();
        setOwnText(property(kOldTextProperty).toString());
        setCursorPosition(cursor > m_maxBytes ? m_maxBytes : cursor - 1);
        showRefusal(QObject::tr("ID_NAME_MAX_LEN"));
        return;
    }
    setProperty(kOldTextProperty, text);
    if (m_counterShown)
        updateCounter();
}

bool KsLineEdit::event(QEvent *event)
{
    // Enabled follows editing mode through setEditing and focusOutEvent, so the deactivation is
    // reported mainly during an edit.
    if (event->type() == QEvent::WindowDeactivate && isEnabled())
        emit sigDeactivate();
    return QLineEdit::event(event);
}

void KsLineEdit::focusInEvent(QFocusEvent *event)
{
    if (!m_editing) {
        event->ignore();
        return;
    }
    // The suffix length comes off the limit once per edit so that name plus suffix stays within
    // the whole limit: with 29 and ".mp4", the bare name may use 25.
    if (!m_limitLowered) {
        m_maxBytes -= m_suffix.length();
        m_limitLowered = true;
    }
    showCounter(true);
    // Showing the bare name goes through setOwnText, so the validator's refusal handler says
    // nothing about it.
    setOwnText(m_name);
    QLineEdit::focusInEvent(event);
}

void KsLineEdit::focusOutEvent(QFocusEvent *event)
{
    // Only an edit that began shows the bare name; otherwise the text already holds the suffix.
    if (m_limitLowered) {
        // An empty result keeps the previous name and only reports the refusal.
        if (!text().isEmpty())
            m_name = text();
        else
            showRefusal(QObject::tr("ID_NAME_EMPTY"));
        m_maxBytes += m_suffix.length();
        m_limitLowered = false;
    }
    showCounter(false);
    // m_leaving stays set across the base handler too, keeping the refusal handler quiet while the
    // full name is shown.
    m_leaving = true;
    setOwnText(m_name + m_suffix);
    QLineEdit::focusOutEvent(event);
    m_leaving = false;
    // Emitted once the text holds name plus suffix, so listeners read the final file name.
    emit editingFinished();

    // Every focus loss ends editing mode: the field turns transparent, disabled and unfocusable
    // until setEditing(true) is called again.
    setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;}"));
    m_editing = false;
    setEnabled(false);
    setFocusPolicy(Qt::NoFocus);
}
