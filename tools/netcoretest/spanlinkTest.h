/*
 * Declares a bare QObject whose three slots take connection-state flags and a check result with
 * its text, for connecting to a connectivity manager's signals.
 */
#pragma once

#include <QObject>
#include <QString>

// Logs the connectivity manager's reports.
class spanlinkTest : public QObject
{
    Q_OBJECT
public:
    explicit spanlinkTest(QObject *parent = nullptr);

public slots:
    void slotNetWorkState(bool flag);
    void slotNetWorkStateChanged(bool flag);
    void slotResultNetWorkCheck(bool flag, QString text);
};
