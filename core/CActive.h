// Base of every active object: one outstanding request whose completion the
// scheduler (CActiveScheduler) later hands to run() on the user-interface
// thread.
#pragma once

#include <atomic>
#include <cstdint>

class CActiveScheduler;

class CActive {
public:
    CActive();
    // Fatal when the object is still active: its completion would reach a
    // destroyed object.
    virtual ~CActive();
    CActive(const CActive&) = delete;
    CActive& operator=(const CActive&) = delete;

    bool is_active() const { return m_active.load(); }
    int32_t id() const { return m_id; }

protected:
    // The completion handler, called by the scheduler with the mark cleared.
    virtual void run() = 0;
    // Asks the outstanding request to complete at once; the request's notify
    // must have been called (or be on its way from another thread) when this
    // returns.
    virtual void do_cancel() = 0;

private:
    friend class CActiveScheduler;

    std::atomic<bool> m_active { false };
    const int32_t m_id;
};
