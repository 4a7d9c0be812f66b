#include "KsFilterLineEdit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
// A name, a dot and an extension of word characters. The name refuses the nine characters a
// file name cannot hold, and the full-width colon, which users type for ":" by mistake and
// which other systems refuse. Partial input (no extension yet) stays acceptable while typing.
const char *const kFileNamePattern = "[^<>/\\\\|:\"*?\\x{FF1A}]+\\.\\w+";
} // namespace

KsFilterLineEdit::KsFilterLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(kFileNamePattern)), this));
}

void KsFilterLineEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    emit sigMousePressed();
}
