#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects the program's debug lines while it lives (and passes them on to the handler that was
// installed before, so that connect warnings still fail the test).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    QString text() const { return lines().join('\n'); }
    bool contains(const QString &part) const { return text().contains(part); }
    void clear();

private:
    QtMessageHandler m_previous = nullptr;
};
