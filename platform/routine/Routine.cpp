/*
 * Gives each coroutine frame a single owner, which destroys it unless it was moved away or
 * released.
 */
#include "platform/routine/Routine.h"

namespace tl
{

Routine& Routine::operator=(Routine&& o) noexcept
{
    if (this != &o)
    {
        if (m_Handle)
            m_Handle.destroy();
        m_Handle = o.m_Handle;
        o.m_Handle = nullptr;
    }
    return *this;
}

Routine::~Routine()
{
    if (m_Handle)
        m_Handle.destroy();
}

} // namespace tl
