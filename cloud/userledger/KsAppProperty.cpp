/*
 * Reads a property the host program set on the application as text; a property never set gives an
 * empty string through QVariant::toString.
 */
#include "KsAppProperty.h"

#include <QCoreApplication>
#include <QVariant>

QString appProperty(const char *name)
{
    return QCoreApplication::instance()->property(name).toString();
}
