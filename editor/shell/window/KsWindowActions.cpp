/*
 * Wraps the action factory and cloud singletons so window parts can trigger an action or queue a
 * usage id without their own null checks.
 */
#include "KsWindowActions.h"

#include "IKsActionFactory.h"
#include "IKsClound.h"

#include <QAction>
#include <QJsonObject>

namespace KsWindowActions {

IKsActionFactory *factory()
{
    return IKsActionFactory::getInstance();
}

void trigger(QAction *action)
{
    if (action)
        action->activate(QAction::Trigger);
}

void sendUsage(const QString &id)
{
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->addUserActionByQueue(id, QJsonObject());
}

} // namespace KsWindowActions
