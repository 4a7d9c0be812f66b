/*
 * Implements the file manager's callbacks by logging them: an error's type and message, with a
 * null message shown as empty, and the stop.
 */
#include "KsFileManagerCallBackImp.h"

#include <QDebug>

KsFileManagerCallBackImp::KsFileManagerCallBackImp(QObject *parent)
    : QObject(parent)
{ }

KsFileManagerCallBackImp::~KsFileManagerCallBackImp()
{
    qDebug() << "KsFileManagerCallBackImp::~KsFileManagerCallBackImp";
}

void KsFileManagerCallBackImp::error(int type, const char *msg)
{
    qDebug() << "KsFileManagerCallBackImp::error"
             << "type: " << type << "msg: " << (msg ? msg : "");
}

void KsFileManagerCallBackImp::onStoped()
{
    qDebug() << "KsFileManagerCallBackImp::onStoped";
}
