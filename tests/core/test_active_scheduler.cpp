// Active objects, the scheduler and timers: queue discipline, timer rules,
// completions from other threads, cancellation, and the fatal misuses.
#include "core/ActiveTimer.h"
#include "core/CActive.h"
#include "core/CActiveScheduler.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/TimerListener.h"
#include "platform/WindowApi.h"
#include "tests/core/LogFile.h"
#include "tests/support/TestSupport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Generous: only reached when something is broken.
constexpr auto patience = 20s;

// Each test gets a fresh CActiveScheduler, built after the device fixture is set up and destroyed
// before the log is switched off and the device is torn down.
class Scheduler : public test::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        m_scheduler = std::make_unique<CActiveScheduler>(u"SkinnerClass_Test");
    }
    void TearDown() override
    {
        m_scheduler.reset();
        test::disable_log();
        DeviceFixture::TearDown();
    }
    // Runs the message loop until the condition holds.
    bool pump_until(const std::function<bool()>& done) { return platform::pump_messages_until(done, patience); }
    // Runs the loop until everything started before has had its turn: a
    // timer started now for the given time has fired.
    void pump_for(double seconds)
    {
        // Flag is a local listener, so the probe's firing is kept apart from any Recorder the test
        // uses.
        struct Flag : TimerListener {
            bool fired { false };
            void on_timer(ActiveTimer&) override { fired = true; }
        } flag;
        ActiveTimer probe(&flag);
        probe.start(seconds);
        // ASSERT_TRUE in a void helper only ends the helper on failure; the test still reports the
        // failure.
        ASSERT_TRUE(pump_until([&] { return flag.fired; }));
    }

    std::unique_ptr<CActiveScheduler> m_scheduler;
};

// Records each firing with its tick count.
struct Recorder : TimerListener {
    // Pairs of (index into timers, tick count at the firing).
    std::vector<std::pair<int, uint32_t>> fired;
    std::vector<ActiveTimer*> timers;
    void on_timer(ActiveTimer& timer) override
    {
        // A timer that is missing from `timers` is not recorded at all.
        for (size_t i = 0; i < timers.size(); ++i)
            if (timers[i] == &timer)
                fired.emplace_back(static_cast<int>(i), os::tick_count());
    }
};

// The first start at 0.05 s is replaced by one at 0.3 s. After the first firing, pump_for(0.1)
// gives any leftover firing from the old expiry time to show up as a second entry.
TEST_F(Scheduler, RestartMovesTheExpiryAndFiresOnce)
{
    Recorder recorder;
    ActiveTimer timer(&recorder);
    recorder.timers = { &timer };
    timer.start(0.05);
    uint32_t restarted = os::tick_count();
    timer.start(0.3);
    ASSERT_TRUE(pump_until([&] { return !recorder.fired.empty(); }));
    pump_for(0.1);
    ASSERT_EQ(recorder.fired.size(), 1u);
    // Never before the new due time (the tick may have moved by one since).
    EXPECT_GE(static_cast<int32_t>(recorder.fired[0].second - restarted), 299);
    // A timer that has fired no longer counts as active.
    EXPECT_EQ(m_scheduler->active_count(), 0);
}

TEST_F(Scheduler, ZeroSecondsFiresOnTheNextPassOfTheLoop)
{
    Recorder recorder;
    ActiveTimer timer(&recorder);
    recorder.timers = { &timer };
    // start(0) does not call the listener at once. It queues the timer and posts the scheduler's
    // wake-up message, and dispatching that one message runs it.
    timer.start(0);
    EXPECT_TRUE(recorder.fired.empty());
    platform::Message message;
    ASSERT_TRUE(platform::peek_message(message));
    EXPECT_EQ(message.message, CActiveScheduler::wake_up_message);
    platform::dispatch_message(message);
    EXPECT_EQ(recorder.fired.size(), 1u);
}

TEST_F(Scheduler, CancelOfAQueuedTimerDropsIt)
{
    Recorder recorder;
    ActiveTimer timer(&recorder);
    recorder.timers = { &timer };
    timer.start(0); // due at once: queued, its wake-up posted
    EXPECT_TRUE(timer.is_active());
    // Cancelling a queued timer takes it out of the queue, so the wake-up that is already posted
    // finds nothing to run.
    timer.cancel();
    EXPECT_FALSE(timer.is_active());
    EXPECT_EQ(m_scheduler->active_count(), 0);
    pump_for(0.05);
    EXPECT_TRUE(recorder.fired.empty());
}

TEST_F(Scheduler, CancelOfAWaitingTimerDropsIt)
{
    Recorder recorder;
    ActiveTimer timer(&recorder);
    recorder.timers = { &timer };
    timer.start(0.05);
    timer.cancel();
    pump_for(0.15);
    EXPECT_TRUE(recorder.fired.empty());
    EXPECT_EQ(m_scheduler->active_count(), 0);
}

TEST_F(Scheduler, TimersDueTogetherRunInStartOrder)
{
    Recorder recorder;
    std::vector<std::unique_ptr<ActiveTimer>> timers;
    for (int i = 0; i < 6; ++i) {
        timers.push_back(std::make_unique<ActiveTimer>(&recorder));
        recorder.timers.push_back(timers.back().get());
    }
    // All six timers have the same 0.03 s duration, so the order of the recorded indices must be 0
    // to 5.
    for (auto& timer : timers)
        timer->start(0.03);
    ASSERT_TRUE(pump_until([&] { return recorder.fired.size() == timers.size(); }));
    for (size_t i = 0; i < recorder.fired.size(); ++i)
        EXPECT_EQ(recorder.fired[i].first, static_cast<int>(i));
}

TEST_F(Scheduler, ShorterTimerStartedLaterFiresFirst)
{
    Recorder recorder;
    ActiveTimer slow(&recorder), fast(&recorder);
    recorder.timers = { &slow, &fast };
    slow.start(0.4);
    // fast is index 1 in recorder.timers, so it must come first in fired even though it was
    // started second.
    fast.start(0.02);
    ASSERT_TRUE(pump_until([&] { return recorder.fired.size() == 2; }));
    EXPECT_EQ(recorder.fired[0].first, 1);
    EXPECT_EQ(recorder.fired[1].first, 0);
}

TEST_F(Scheduler, ListenerRestartingItsTimerMakesItPeriodic)
{
    struct Periodic : TimerListener {
        int count { 0 };
        void on_timer(ActiveTimer& timer) override
        {
            // The first start plus four restarts give five firings. The pump_for afterwards checks
            // that there is no sixth and that the timer ends inactive.
            if (++count < 5)
                timer.start(0.01);
        }
    } periodic;
    ActiveTimer timer(&periodic);
    timer.start(0.01);
    ASSERT_TRUE(pump_until([&] { return periodic.count == 5; }));
    pump_for(0.05);
    EXPECT_EQ(periodic.count, 5);
    EXPECT_FALSE(timer.is_active());
}

// An active object whose request another thread completes.
class ThreadRequest : public CActive {
public:
    explicit ThreadRequest(CActiveScheduler& scheduler)
        : m_scheduler(scheduler)
    {
    }
    ~ThreadRequest() override
    {
        // Joins the worker so that the thread, which uses `this`, never outlives the object.
        if (m_worker.joinable())
            m_worker.join();
    }
    // Issues the request; the worker completes it after the delay, or at once
    // when cancelled (still from the worker, a little later).
    void issue(std::chrono::milliseconds delay)
    {
        // The object is marked active before the worker exists, so the worker's notify always
        // finds it active; notifying an idle object is fatal (see NotifyOfIdleObject).
        m_scheduler.set_active(*this);
        m_worker = std::thread([this, delay] {
            std::unique_lock lock(m_mutex);
            // Wakes on the delay or on a cancel. The predicate also covers a cancel that comes
            // before the wait starts, and spurious wake-ups.
            m_changed.wait_for(lock, delay, [this] { return m_cancel_asked; });
            // The lock is released before sleeping and notifying, so do_cancel is never blocked
            // behind them.
            lock.unlock();
            if (m_cancel_asked)
                std::this_thread::sleep_for(50ms);
            // Each issue ends in exactly one notify, whether the request was cancelled or not.
            m_scheduler.notify(*this);
        });
    }
    std::atomic<int> runs { 0 };
    std::thread::id run_thread;

protected:
    void run() override
    {
        run_thread = std::this_thread::get_id();
        ++runs;
    }
    void do_cancel() override
    {
        // The flag is set under the mutex that the worker's wait uses, so the worker cannot miss
        // the change between its check and its wait.
        std::lock_guard lock(m_mutex);
        m_cancel_asked = true;
        m_changed.notify_all();
    }

private:
    CActiveScheduler& m_scheduler;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_cancel_asked { false };
    std::thread m_worker;
};

TEST_F(Scheduler, NotifyFromAnotherThreadRunsTheHandlerOnThisThread)
{
    std::vector<std::unique_ptr<ThreadRequest>> requests;
    // The delays are 0, 3, up to 21 ms, so the completions reach the scheduler from eight threads
    // at staggered times.
    for (int i = 0; i < 8; ++i) {
        requests.push_back(std::make_unique<ThreadRequest>(*m_scheduler));
        requests.back()->issue(std::chrono::milliseconds(i * 3));
    }
    ASSERT_TRUE(pump_until([&] {
        for (auto& request : requests)
            if (request->runs == 0)
                return false;
        return true;
    }));
    for (auto& request : requests) {
        EXPECT_EQ(request->runs, 1);
        // run() must run on the pumping thread, not on the worker that called notify.
        EXPECT_EQ(request->run_thread, std::this_thread::get_id());
    }
    EXPECT_EQ(m_scheduler->active_count(), 0);
}

TEST_F(Scheduler, CancelWaitsForACompletionFromAnotherThreadAndKeepsOthersQueued)
{
    Recorder recorder;
    ActiveTimer other(&recorder);
    recorder.timers = { &other };
    other.start(0); // queued with its wake-up before the cancel starts

    ThreadRequest request(*m_scheduler);
    // With a one-hour delay, only the cancel can bring the completion early.
    request.issue(std::chrono::hours(1));
    // cancel returns only after the worker's notify has come in, so the request is already
    // inactive afterwards.
    m_scheduler->cancel(request);
    EXPECT_FALSE(request.is_active());

    // The cancel took the other timer's wake-up while waiting; it must still run.
    ASSERT_TRUE(pump_until([&] { return !recorder.fired.empty(); }));
    pump_for(0.05);
    // A cancelled request has its completion absorbed: run() is never called.
    EXPECT_EQ(request.runs, 0);
    EXPECT_EQ(m_scheduler->active_count(), 0);
}

TEST_F(Scheduler, HandlersQueuedByHandlersRunInTheSameDrain)
{
    struct Chain : TimerListener {
        ActiveTimer* next { nullptr };
        int fired { 0 };
        void on_timer(ActiveTimer&) override
        {
            ++fired;
            if (next)
                next->start(0);
        }
    } first, second;
    // a's listener starts b with zero seconds. b must run within the same dispatch, without a
    // second wake-up message being needed.
    ActiveTimer a(&first), b(&second);
    first.next = &b;
    a.start(0);
    platform::Message message;
    ASSERT_TRUE(platform::peek_message(message));
    platform::dispatch_message(message);
    EXPECT_EQ(first.fired, 1);
    EXPECT_EQ(second.fired, 1);
}

// Misuses end the process with the log line "Gluck: message @ place".
struct FatalCase {
    // Used as the suffix of the test instance name.
    const char* name;
    std::function<void(CActiveScheduler&)> misuse;
    // A part of the fatal log line that must appear in the log file.
    const char16_t* line;
};

class Idle : public CActive {
protected:
    void run() override { }
    void do_cancel() override { }
};

class SchedulerFatal : public Scheduler, public ::testing::WithParamInterface<FatalCase> { };

TEST_P(SchedulerFatal, LogsAndEnds)
{
    // EXPECT_EXIT runs the statement in a child process. A fatal misuse ends it with exit code 0.
    // If the misuse returns, std::exit(99) ends it with another code and the expectation fails.
    auto& fatal = GetParam();
    test::enable_log();
    EXPECT_EXIT(
        {
            fatal.misuse(*m_scheduler);
            std::exit(99);
        },
        ::testing::ExitedWithCode(0), "");
    // The log file is read in the parent after the child has ended, from the host path of the log.
    auto log = test::read_log_file(host("Temp/test_core.txt"));
    EXPECT_NE(log.find(fatal.line), String::npos) << text::to_utf8(log);
}

INSTANTIATE_TEST_SUITE_P(Misuses, SchedulerFatal,
    ::testing::Values(
        FatalCase { "DoubleActivation",
            [](CActiveScheduler& scheduler) {
                // The object is on the heap, so no destructor runs at the end of the lambda; the
                // only misuse is the second set_active.
                auto* object = new Idle;
                scheduler.set_active(*object);
                scheduler.set_active(*object);
            },
            u" is already active @ CActiveScheduler::set_active()\n" },
        FatalCase { "NotifyOfIdleObject",
            [](CActiveScheduler& scheduler) {
                Idle object;
                scheduler.notify(object);
            },
            u" is not active @ CActiveScheduler::notify()\n" },
        FatalCase { "QueuedTwice",
            [](CActiveScheduler& scheduler) {
                auto* object = new Idle;
                scheduler.set_active(*object);
                // The second notify queues the object again. process_actives then meets the second
                // entry after the first has already made the object inactive.
                scheduler.notify(*object);
                scheduler.notify(*object);
                scheduler.process_actives();
            },
            u" is not marked active @ CActiveScheduler::process_actives()\n" },
        FatalCase { "DestroyedWhileActive",
            [](CActiveScheduler& scheduler) {
                Idle object;
                // The stack object is destroyed at the end of the lambda while it is still active,
                // so the fatal comes from ~CActive.
                scheduler.set_active(object);
            },
            u" is already active @ CActive::~CActive()\n" },
        FatalCase { "SchedulerEndsWithLiveObjects",
            [](CActiveScheduler& scheduler) {
                auto* object = new Idle;
                scheduler.set_active(*object);
                // Runs the scheduler's destructor directly while one object is still active; that
                // line names the count and has nothing after "@ ".
                scheduler.~CActiveScheduler();
            },
            u"Gluck: Some active objects still live while scheduler is terminating active_counter=1 @ \n" }),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

TEST_F(Scheduler, FatalMessagesNameTheObjectId)
{
    test::enable_log();
    Idle object;
    // The expected line is built from the object's own id, so the message must contain that exact
    // number.
    auto expected = u"Gluck: Object " + text::number(object.id()) + u" is already active @ CActiveScheduler::set_active()\n";
    EXPECT_EXIT(
        {
            m_scheduler->set_active(object);
            m_scheduler->set_active(object);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_NE(test::read_log_file(host("Temp/test_core.txt")).find(expected), String::npos);
}

}
