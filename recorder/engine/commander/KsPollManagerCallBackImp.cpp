/*
 * Builds the pool's listener adapter and logs its destruction; it handles no reports itself.
 */
#include "KsPollManagerCallBackImp.h"

#include <QDebug>

KsPollManagerCallBackImp::KsPollManagerCallBackImp(QObject *parent)
    : QObject(parent)
{ }

KsPollManagerCallBackImp::~KsPollManagerCallBackImp()
{
    qDebug() << "KsPollManagerCallBackImp::~KsPollManagerCallBackImp";
}
