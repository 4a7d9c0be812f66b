/*
 * Supplies the translated default name that each new ProjectStatus starts with.
 */
#include "IKsActionFactory.h"

#include <QCoreApplication>

QString IKsActionFactory::ProjectStatus::defaultProjectName()
{
    return QCoreApplication::translate("IKsActionFactory", "ID_DEFAULT_PROJECT_NAME");
}
