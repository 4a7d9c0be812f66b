#pragma once

class CEslCritSection;

// Scoped lock over a CEslCritSection; a null section is not locked.
class CEasyLock
{
public:
    explicit CEasyLock(CEslCritSection *section);
    virtual ~CEasyLock();
    CEasyLock(const CEasyLock &) = delete;
    CEasyLock &operator=(const CEasyLock &) = delete;

private:
    CEslCritSection *m_section;
};
