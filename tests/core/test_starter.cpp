// The start-up controller in this process on a headless display: the splash
// first, the main screen after the splash time, the "call" command keeping
// the window in the background (also when a later start sends it) while any
// other command brings it to the front, and no closing while recording.
#include "core/Application.h"
#include "core/Starter.h"
#include "notes/Document.h"
#include "platform/WindowApi.h"
#include "screens/FormMain.h"
#include "skin/FormStack.h"
#include "tests/core/LogFile.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;

class StarterTest : public test::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("TELLMARK_AUDIO", "null", 1);
        m_app = std::make_unique<Application>();
        m_document = std::make_unique<notes::Document>();
    }
    void TearDown() override
    {
        m_starter.reset();
        m_document.reset();
        m_app.reset();
        unsetenv("TELLMARK_AUDIO");
        unsetenv("SDL_VIDEODRIVER");
        DeviceFixture::TearDown();
    }
    void start(const String& command) { m_starter = std::make_unique<Starter>(*m_app, *m_document, command); }
    bool wait_for_main_screen()
    {
        return platform::pump_messages_until([&] { return m_starter->main_screen() != nullptr; }, 10s);
    }

    std::unique_ptr<Application> m_app;
    std::unique_ptr<notes::Document> m_document;
    std::unique_ptr<Starter> m_starter;
};

TEST_F(StarterTest, SplashThenMainScreen)
{
    start(u"");
    ASSERT_NE(m_app->form_stack().top(), nullptr);
    EXPECT_EQ(m_app->form_stack().top()->id(), u"FormSplash");
    EXPECT_EQ(m_starter->main_screen(), nullptr);
    ASSERT_TRUE(wait_for_main_screen());
    EXPECT_EQ(m_app->form_stack().top(), &m_starter->main_screen()->form());
    EXPECT_EQ(m_app->form_stack().depth(), 1u);
    EXPECT_FALSE(m_starter->failed());
}

TEST_F(StarterTest, CallStartsInTheBackgroundAndOnlyOtherCommandsBringTheWindowForward)
{
    start(u"call");
    EXPECT_TRUE(m_document->started_for_call());
    EXPECT_FALSE(m_app->is_active());
    m_starter->on_other_instance_started(u"call");
    EXPECT_FALSE(m_app->is_active());
    m_starter->on_other_instance_started(u"");
    EXPECT_TRUE(m_app->is_active());
}

TEST_F(StarterTest, MayNotCloseWhileRecording)
{
    start(u"record");
    ASSERT_TRUE(m_document->recording());
    EXPECT_FALSE(m_starter->may_close());
    m_document->stop();
    EXPECT_TRUE(m_starter->may_close());
}

}
