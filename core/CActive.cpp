/*
 * Numbers active objects from 1 with a process-wide atomic counter, and stops fatally when one is
 * destroyed while active.
 */
#include "core/CActive.h"

#include "core/Fatal.h"

namespace {

int32_t next_active_id()
{
    static std::atomic<int32_t> counter { 0 };
    return ++counter;
}

}

CActive::CActive()
    : m_id(next_active_id())
{
}

CActive::~CActive()
{
    if (m_active.load())
        os::fatal_error(u"Active object " + text::number(m_id) + u" is already active", u"CActive::~CActive()");
}
