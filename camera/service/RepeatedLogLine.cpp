/*
 * Logs the first hit of an error, counts the later ones, and when cleared logs the run's total if
 * it went above one.
 */
#include "RepeatedLogLine.h"

#include "ServiceLog.h"

RepeatedLogLine::RepeatedLogLine(std::string text)
    : m_text(std::move(text))
{ }

RepeatedLogLine::~RepeatedLogLine()
{
    clear();
}

void RepeatedLogLine::hit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_count.fetch_add(1) == 0)
        ServiceLog::error(m_text);
}

void RepeatedLogLine::clear()
{
    // This unlocked check keeps clear cheap when it is called after every good frame.
    if (m_count.load() == 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint64_t count = m_count.exchange(0);
    if (count > 1)
        ServiceLog::error(m_text + " (" + std::to_string(count) + " times in a row)");
}
