#pragma once

#include "IKsAction.h"

#include <QAction>

class IKsActionFactory;

// The base of every action: a trigger, however it comes, runs onTriggered at once.
class KsActionImpl : public QAction, public IKsAction
{
    Q_OBJECT
public:
    explicit KsActionImpl(QObject *parent);

    QAction *getAction() override { return this; }
    QObject *getObject() override { return this; }

signals:
    void actionDone();
    void actionResult(bool ok = true);

protected slots:
    virtual void onTriggered() = 0;

protected:
    // Steps the editing actions share.
    static IKsActionFactory *factory();
    static void sendEvent(const char *event);
    static void markEdited();
    static void push(class IKsCommand *command);
    // Copy and cut: stores the selected clip with mark; false when the trigger ended early.
    static bool storeSelection(const char *triggerName, int mark, const char *event);
};
