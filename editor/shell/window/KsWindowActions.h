#pragma once

class IKsActionFactory;
class QAction;
class QString;

// What the editor window's parts share when they run an editing action or count a click.
namespace KsWindowActions {

IKsActionFactory *factory();

// Runs the action as a click on it would; nothing for none.
void trigger(QAction *action);

// Queues the click id for the cloud's usage counts; nothing when no cloud is loaded.
void sendUsage(const QString &id);

} // namespace KsWindowActions
