/*
 * Names come from the meta-enum that Q_ENUM registers.
 */
#include "KsGeneralErrors.h"

#include <QMetaEnum>

QString KsGeneralErrors::name(int code)
{
    const char *key = QMetaEnum::fromType<ErrorCode>().valueToKey(code);
    return key ? QString::fromLatin1(key) : QString::number(code);
}
