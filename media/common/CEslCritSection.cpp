/*
 * Forwards lock and unlock to a recursive mutex, so the thread that holds it may lock it again.
 */
#include "CEslCritSection.h"

void CEslCritSection::lock()
{
    m_mutex.lock();
}

void CEslCritSection::unlock()
{
    m_mutex.unlock();
}
