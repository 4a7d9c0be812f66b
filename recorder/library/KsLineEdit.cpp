#include "KsLineEdit.h"

#include <QDebug>
#include <QEvent>
#include <QFocusEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTextCodec>
#include <QToolTip>

namespace {

const char kOldTextProperty[] = "sOld";

// CJK ideographs, ASCII letters and digits, underscore: nothing a file system or a share
// link could trip over.
const char kNamePattern[] = "^[\\x{4e00}-\\x{9fa5}A-Za-z0-9_]+$";

} // namespace

KsLineEdit::KsLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QLineEdit::textChanged, this, &KsLineEdit::onTextChanged);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(kNamePattern)), this));
}

int KsLineEdit::localByteCount(const QString &text)
{
    // The limits were chosen for a GBK count (two bytes per CJK character).
    static QTextCodec *const codec = QTextCodec::codecForName("GBK");
    if (codec)
        return codec->fromUnicode(text).size();
    return text.toUtf8().size();
}

void KsLineEdit::setFileName(const QString &name, const QString &suffix)
{
    m_name = name;
    m_suffix = suffix;
    setText(name + suffix);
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
    if (!property(kOldTextProperty).isValid())
        setProperty(kOldTextProperty, text);

    if (localByteCount(text) > m_maxBytes) {
        const int cursor = cursorPosition();
        setText(property(kOldTextProperty).toString());
        setCursorPosition(cursor > m_maxBytes ? m_maxBytes : cursor - 1);
        QToolTip::showText(mapToGlobal(rect().bottomLeft()), QObject::tr("ID_NAME_MAX_LEN"), this);
        return;
    }
    setProperty(kOldTextProperty, text);
}

bool KsLineEdit::event(QEvent *event)
{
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
    if (!m_limitLowered) {
        m_maxBytes -= m_suffix.length();
        m_limitLowered = true;
    }
    setText(m_name);
    QLineEdit::focusInEvent(event);
}

void KsLineEdit::focusOutEvent(QFocusEvent *event)
{
    // Only an edit that began shows the bare name; otherwise the text already holds the suffix.
    if (m_limitLowered) {
        if (!text().isEmpty())
            m_name = text();
        m_maxBytes += m_suffix.length();
        m_limitLowered = false;
    }
    setText(m_name + m_suffix);
    QLineEdit::focusOutEvent(event);
    emit editingFinished();

    setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;}"));
    m_editing = false;
    setEnabled(false);
    setFocusPolicy(Qt::NoFocus);
}
