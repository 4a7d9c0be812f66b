#include "KsNameValidator.h"

#include <QRegularExpression>

namespace {

// CJK ideographs, ASCII letters and digits, underscore: nothing a file system or a share
// link could trip over.
const char kNamePattern[] = "^[\\x{4e00}-\\x{9fa5}A-Za-z0-9_]+$";

} // namespace

KsNameValidator::KsNameValidator(QObject *parent)
    : QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(kNamePattern)), parent)
{ }

bool KsNameValidator::isAllowedName(const QString &name)
{
    static const QRegularExpression rule(QString::fromLatin1(kNamePattern));
    return rule.match(name).hasMatch();
}

QValidator::State KsNameValidator::validate(QString &input, int &pos) const
{
    const State state = QRegularExpressionValidator::validate(input, pos);
    if (state == Invalid && m_refused)
        m_refused();
    return state;
}
