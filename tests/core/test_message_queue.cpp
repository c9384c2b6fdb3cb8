// The message layer: order and filters of retrieval, sends across threads,
// window timers, paint requests and worker threads waiting on their queues.
#include "platform/MessageQueue.h"
#include "platform/WindowApi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace platform;
using namespace std::chrono_literals;

constexpr auto patience = 20s;

// A window that records what its procedure receives.
class RecordingWindow {
public:
    explicit RecordingWindow(const std::u16string& class_name = u"TestWindow")
    {
        handle = create_window(class_name, u"title", [this](WindowHandle, uint32_t message, uintptr_t wparam, intptr_t) {
            received.push_back({ message, wparam });
            return static_cast<intptr_t>(wparam * 2);
        });
    }
    ~RecordingWindow() { destroy_window(handle); }
    WindowHandle handle;
    std::vector<std::pair<uint32_t, uintptr_t>> received;
};

// Takes every ready message without blocking.
std::vector<Message> drain(WindowHandle window = 0, uint32_t first = 0, uint32_t last = 0)
{
    std::vector<Message> taken;
    Message message;
    while (peek_message(message, window, first, last))
        taken.push_back(message);
    return taken;
}

TEST(MessageQueue, PostedMessagesComeInOrderAndFiltersLeaveTheRest)
{
    RecordingWindow a, b;
    drain();
    post_message(a.handle, WM_USER + 1, 1);
    post_message(b.handle, WM_USER + 2, 2);
    post_message(a.handle, WM_USER + 3, 3);
    post_message(a.handle, WM_USER + 9, 4);

    auto only_b = drain(b.handle);
    ASSERT_EQ(only_b.size(), 1u);
    EXPECT_EQ(only_b[0].wparam, 2u);
    auto range = drain(0, WM_USER + 1, WM_USER + 3);
    ASSERT_EQ(range.size(), 2u);
    EXPECT_EQ(range[0].wparam, 1u);
    EXPECT_EQ(range[1].wparam, 3u);
    auto rest = drain();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].wparam, 4u);
}

TEST(MessageQueue, QuitComesAfterPostedMessagesAndOnlyToUnfilteredRetrieval)
{
    RecordingWindow window;
    drain();
    post_quit_message(7);
    post_message(window.handle, WM_USER, 1);
    Message message;
    // A filtered wait never takes the quit request.
    EXPECT_FALSE(peek_message(message, window.handle, WM_USER + 1, WM_USER + 1));
    ASSERT_TRUE(get_message(message));
    EXPECT_EQ(message.message, WM_USER);
    EXPECT_FALSE(get_message(message));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wparam, 7u);
    EXPECT_FALSE(peek_message(message));
}

TEST(MessageQueue, PaintComesAfterPostedMessagesAndOnce)
{
    RecordingWindow window;
    drain();
    invalidate_window(window.handle);
    invalidate_window(window.handle);
    post_message(window.handle, WM_USER);
    auto taken = drain();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].message, WM_USER);
    EXPECT_EQ(taken[1].message, WM_PAINT);
}

TEST(MessageQueue, SendFromAnotherThreadIsHandledWhileTheOwnerWaits)
{
    RecordingWindow window;
    drain();
    auto result = std::async(std::launch::async, [&] { return send_message(window.handle, WM_USER + 5, 21); });
    // The owner only waits for something unrelated; the send is handled inside.
    ASSERT_TRUE(pump_messages_until([&] { return window.received.back().first == WM_USER + 5; }, patience));
    EXPECT_EQ(result.get(), 42);
    EXPECT_EQ(window.received.back(), std::make_pair(WM_USER + 5, uintptr_t(21)));
}

TEST(MessageQueue, SendToAWindowDestroyedMeanwhileReleasesTheSender)
{
    auto window = std::make_unique<RecordingWindow>();
    auto handle = window->handle; // the sender holds the handle, never the window
    std::promise<void> sending;
    auto result = std::async(std::launch::async, [&] {
        sending.set_value();
        return send_message(handle, WM_USER, 5);
    });
    sending.get_future().wait();
    std::this_thread::sleep_for(20ms);
    // Whether the send was queued or comes late, it must not wait for ever.
    window.reset();
    ASSERT_EQ(result.wait_for(patience), std::future_status::ready);
    EXPECT_EQ(result.get(), 0);
}

TEST(MessageQueue, WindowTimerRepeatsUntilKilled)
{
    RecordingWindow window;
    drain();
    set_timer(window.handle, 9, 5);
    auto timer_count = [&] {
        return std::count(window.received.begin(), window.received.end(), std::make_pair(WM_TIMER, uintptr_t(9)));
    };
    ASSERT_TRUE(pump_messages_until([&] { return timer_count() >= 3; }, patience));
    EXPECT_TRUE(kill_timer(window.handle, 9));
    EXPECT_FALSE(kill_timer(window.handle, 9));
    auto count = timer_count();
    // Nothing more comes once killed: a later timer of another id fires alone.
    set_timer(window.handle, 10, 30);
    ASSERT_TRUE(pump_messages_until([&] {
        return std::count(window.received.begin(), window.received.end(), std::make_pair(WM_TIMER, uintptr_t(10))) > 0;
    }, patience));
    kill_timer(window.handle, 10);
    EXPECT_EQ(timer_count(), count);
}

TEST(MessageQueue, DestroyedWindowGetsDestroyAndLosesTimersAndMessages)
{
    auto window = std::make_unique<RecordingWindow>();
    auto handle = window->handle;
    set_timer(handle, 1, 1);
    post_message(handle, WM_USER);
    EXPECT_TRUE(destroy_window(handle));
    EXPECT_EQ(window->received.back().first, WM_DESTROY);
    EXPECT_FALSE(is_window(handle));
    EXPECT_FALSE(post_message(handle, WM_USER));
    std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(drain().empty());
    window->handle = 0;
}

TEST(MessageQueue, WorkerThreadWaitsOnItsOwnQueue)
{
    std::promise<uint32_t> worker_id;
    std::vector<uintptr_t> seen;
    std::thread worker([&] {
        worker_id.set_value(current_thread_id());
        Message message;
        while (get_message(message))
            seen.push_back(message.wparam);
    });
    uint32_t id = worker_id.get_future().get();
    for (uintptr_t i = 1; i <= 3; ++i)
        EXPECT_TRUE(post_thread_message(id, WM_USER, i));
    EXPECT_TRUE(post_thread_message(id, WM_QUIT, 0));
    worker.join();
    EXPECT_EQ(seen, (std::vector<uintptr_t> { 1, 2, 3 }));
    // The queue went with its thread.
    EXPECT_FALSE(post_thread_message(id, WM_USER, 4));
}

TEST(MessageQueue, FindsWindowsByClassAndTitle)
{
    RecordingWindow window(u"FindMe");
    std::u16string title = u"title", other = u"other";
    EXPECT_EQ(find_window(u"FindMe"), window.handle);
    EXPECT_EQ(find_window(u"FindMe", &title), window.handle);
    EXPECT_EQ(find_window(u"FindMe", &other), 0u);
    EXPECT_EQ(window_class_name(window.handle), u"FindMe");
}

}

namespace {

// Input that arrives where the queue cannot wait for it (a display
// connection without a descriptor): only pumping finds it.
class PumpOnlySource : public platform::EventSource {
public:
    int descriptor() const override { return -1; }
    void pump() override
    {
        if (arrived.exchange(false))
            post_thread_message(current_thread_id(), WM_USER, 7);
    }
    std::atomic<bool> arrived { false };
};

}

TEST(MessageQueue, InputOfASourceWithoutDescriptorArrivesWithinAFrame)
{
    PumpOnlySource source;
    auto queue = MessageQueue::current();
    queue->add_source(&source);
    RecordingWindow window;
    // Stands for "some other message" that would otherwise be the only
    // thing to end the wait.
    set_timer(window.handle, 1, 5000);
    for (int round = 0; round < 3; ++round) {
        std::thread input([&] {
            std::this_thread::sleep_for(30ms);
            source.arrived = true;
        });
        Message message;
        ASSERT_TRUE(get_message(message));
        input.join();
        // Not the timer: the input came first.
        EXPECT_EQ(message.message, static_cast<uint32_t>(WM_USER));
        EXPECT_EQ(message.wparam, 7u);
    }
    kill_timer(window.handle, 1);
    queue->remove_source(&source);
}
