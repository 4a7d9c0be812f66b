/*
 * Locks a critical section when the object is made and unlocks it when the object is destroyed.
 */
#include "CEasyLock.h"

#include "CEslCritSection.h"

CEasyLock::CEasyLock(CEslCritSection *section)
    : m_section(section)
{
    if (m_section)
        m_section->lock();
}

CEasyLock::~CEasyLock()
{
    if (m_section)
        m_section->unlock();
}
