/*
 * Process-wide command manager. It forwards push, undo, redo and clear to a KsCommandLocal it
 * owns. It also turns that object's count signal into undo and redo enable signals, emitted only
 * when availability flips.
 */
#include "KsCommandMngr.h"

#include "KsCommandLocal.h"

#include <QDebug>

// Created on first use, like the factory, and owned by the QObject parent that init sets.
IKsCommandMngr *IKsCommandMngr::getInstance()
{
    // Parented to the action factory by init, and destroyed with it.
    static KsCommandMngr *const instance = new KsCommandMngr;
    return instance;
}

KsCommandMngr::KsCommandMngr()
    : m_local(std::make_unique<KsCommandLocal>())
{
    // A direct connection runs the slot inside the emit, so the enable flags are current when
    // push, undo or redo returns.
    connect(m_local.get(), &KsCommandLocal::sigCmdPumpChanged, this, &KsCommandMngr::onCmdPumpChanged,
        Qt::DirectConnection);
}

KsCommandMngr::~KsCommandMngr()
{
    qDebug() << "KsCommandMngr::~KsCommandMngr";
}

void KsCommandMngr::init(QObject *parent)
{
    qDebug() << "KsCommandMngr::init" << parent;
    setParent(parent);
}

void KsCommandMngr::push(IKsCommand *command)
{
    m_local->push(command);
}

void KsCommandMngr::undo()
{
    m_local->undo();
}

void KsCommandMngr::redo()
{
    m_local->redo();
}

void KsCommandMngr::clear()
{
    m_local->clear();
}

void KsCommandMngr::onCmdPumpChanged(int undo, int redo)
{
    qDebug() << "KsCommandMngr::onCmdPumpChanged"
             << "undo:" << undo << "redo:" << redo;
    // Emits only on a flip: an undo count going from 2 to 3 emits nothing, and from 1 to 0 emits
    // false.
    if ((undo > 0) != m_undoEnabled) {
        m_undoEnabled = undo > 0;
        emit sgnlUndoEnableChanged(m_undoEnabled);
    }
    if ((redo > 0) != m_redoEnabled) {
        m_redoEnabled = redo > 0;
        emit sgnlRedoEnableChanged(m_redoEnabled);
    }
}
