/*
 * Queues a named click, with an empty details object, as a user action when a cloud instance
 * exists.
 */
#include "KsMaterialItemPress.h"

#include "IKsClound.h"

#include <QJsonObject>

namespace KsMaterialItemPress {

void usage(const char *name)
{
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->addUserActionByQueue(QString::fromLatin1(name), QJsonObject());
}

} // namespace KsMaterialItemPress
