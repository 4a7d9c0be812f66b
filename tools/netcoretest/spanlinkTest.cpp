/*
 * Prints each connectivity report it receives to the debug log, tagged with the receiving slot's
 * name, so a test run shows every signal the connectivity source emitted and its arguments.
 */
#include "spanlinkTest.h"

#include <QDebug>

spanlinkTest::spanlinkTest(QObject *parent)
    : QObject(parent)
{ }

void spanlinkTest::slotNetWorkState(bool flag)
{
    qDebug() << "spanlinkTest::slotNetWorkState" << flag;
}

void spanlinkTest::slotNetWorkStateChanged(bool flag)
{
    qDebug() << "spanlinkTest::slotNetWorkStateChanged" << flag;
}

void spanlinkTest::slotResultNetWorkCheck(bool flag, QString text)
{
    qDebug() << "spanlinkTest::slotResultNetWorkCheck" << flag << text;
}
