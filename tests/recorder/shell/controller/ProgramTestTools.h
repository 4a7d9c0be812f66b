#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

// Helpers of the tests that drive the real recorder program.

// Waits, running the event loop, until done() is true; false when timeoutMs passed first.
template <typename Condition> bool waitUntil(Condition done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Runs a command-line tool; true when it ended normally with 0 within timeoutMs.
inline bool runTool(const QString &program, const QStringList &arguments, int timeoutMs = 20000)
{
    QProcess tool;
    tool.start(program, arguments);
    return tool.waitForFinished(timeoutMs) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}
