/*
 * Declares the command manager that owns the undo and redo lists and reports whether undo and redo
 * are available.
 */
#pragma once

#include "IKsCommandMngr.h"

#include <QObject>

#include <memory>

class KsCommandLocal;

/* QObject comes first among the bases, as moc requires. */
class KsCommandMngr : public QObject, public IKsCommandMngr
{
    Q_OBJECT
public:
    KsCommandMngr();
    ~KsCommandMngr() override;

    void init(QObject *parent) override;
    QObject *getObject() override { return this; }
    void push(IKsCommand *command) override;
    void undo() override;
    void redo() override;
    void clear() override;

    /* Exposes the lists for reading counts; ownership stays with the manager. */
    KsCommandLocal *local() const { return m_local.get(); }

signals:
    void sgnlUndoEnableChanged(bool enable);
    void sgnlRedoEnableChanged(bool enable);

public slots:
    void onCmdPumpChanged(int undo, int redo);

private:
    std::unique_ptr<KsCommandLocal> m_local;
    /* Both flags start false, matching the empty lists, so the first push emits true. */
    bool m_undoEnabled = false;
    bool m_redoEnabled = false;
};
