// The thread wrapper's suspend count and the copy-on-write byte buffer.
#include "core/AtomicCounter.h"
#include "core/SharedBuffer.h"
#include "core/Thread.h"
#include "tests/support/TestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(Thread, StartsOnlyWhenTheSuspendCountReachesZero)
{
    // Counts the loop passes that got past wait_while_suspended.
    std::atomic<int> steps { 0 };
    std::atomic<bool> stop { false };
    // Gives the body a way to reach its own Thread object, which does not exist yet when the
    // lambda is written.
    os::Thread* self = nullptr;
    os::Thread thread([&] {
        while (!stop) {
            self->wait_while_suspended();
            ++steps;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    self = &thread;
    // Gives an unsuspended thread 20 ms in which it would have counted steps.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(steps, 0) << "a new thread starts suspended";
    // suspend and resume return the count as it was before the call. The thread starts at 1.
    // Suspending gives 2, resuming gives 1, and the second resume gives 0, so the thread runs.
    EXPECT_EQ(thread.suspend(), 1);
    EXPECT_EQ(thread.resume(), 2);
    EXPECT_FALSE(thread.is_running());
    EXPECT_EQ(thread.resume(), 1);
    while (steps < 3)
        std::this_thread::yield();
    EXPECT_TRUE(thread.is_running());
    // From 0, suspend returns 0 and resume returns 1. A further resume returns 0 and leaves the
    // count at 0.
    EXPECT_EQ(thread.suspend(), 0);
    EXPECT_EQ(thread.resume(), 1);
    EXPECT_EQ(thread.resume(), 0) << "resuming a running thread leaves the count at 0";
    // join waits until the body sees stop and leaves its loop.
    stop = true;
    thread.join();
    EXPECT_FALSE(thread.is_running());
}

TEST(SharedBuffer, CopiesBeforeTheFirstWriteWhileShared)
{
    const uint8_t bytes[] = { 1, 2, 3 };
    os::SharedBuffer first(bytes, 3);
    // The copy shares the bytes, so there are two holders and one data pointer.
    os::SharedBuffer second = first;
    EXPECT_EQ(first.reference_count(), 2);
    EXPECT_EQ(first.data(), second.data());
    // writable_data copies while the bytes are shared. first keeps 1, and each buffer then has one
    // holder.
    second.writable_data()[0] = 9;
    EXPECT_EQ(first.data()[0], 1) << "the other holder keeps its bytes";
    EXPECT_EQ(second.data()[0], 9);
    EXPECT_EQ(first.reference_count(), 1);
    auto* alone = first.writable_data();
    EXPECT_EQ(alone, first.data()) << "an unshared buffer is written in place";
    // A default-constructed buffer is empty and can be resized.
    os::SharedBuffer empty;
    EXPECT_EQ(empty.size(), 0u);
    empty.resize(4);
    EXPECT_EQ(empty.size(), 4u);
}

TEST(AtomicCounter, CountsFromManyThreads)
{
    os::AtomicCounter counter;
    std::vector<std::thread> threads;
    // Each of the four threads adds two and takes one 10000 times, for a net of 10000. Any lost
    // update would move the total away from 40000.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                counter.increment();
                counter.increment();
                counter.decrement();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter.value(), 40000);
}

}
