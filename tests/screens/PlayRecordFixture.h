// A Document on a temporary device (file audio back end) with the default
// skin and English texts on a 480 x 640 form stack, for the recording and
// playback screens: frames are stepped by hand, the message loop runs the
// Document's tick and the audio between them.
#pragma once

#include "screens/Dictionary.h"
#include "screens/MenuController.h"
#include "skin/ButtonWidget.h"
#include "skin/FormStack.h"
#include "skin/Language.h"
#include "skin/ProgressWidget.h"
#include "skin/Properties.h"
#include "skin/RenderSurface.h"
#include "skin/TextWidget.h"
#include "skin/VListWidget.h"
#include "skin/Widget.h"
#include "tests/notes/DocumentFixture.h"

#include <gtest/gtest.h>

namespace test {

class PlayRecordFixture : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        ASSERT_TRUE(m_texts.load(u"%app_path%\\english.lng"));
        skin::Language::use(&m_texts);
        skin::DisplayConfig config;
        config.dpi = 96;
        config.width = 480;
        config.height = 640;
        ASSERT_TRUE(m_skin.load_skin(u"%app_path%\\skins\\bin\\default.skin", config));
        m_stack.set_screen_size({ 480, 640 });
        // The main screen stands below, as in the program.
        m_below.build_form(m_skin, u"FormMain");
        m_stack.show_form(m_below, false, false);
        m_back.recreate({ 480, 640 });
    }
    void TearDown() override
    {
        m_stack.close_form(m_below, false);
        skin::Language::use(nullptr);
        DocumentFixture::TearDown();
    }

    // One 40 ms frame step, painted.
    void frame()
    {
        m_stack.tick(0.04);
        m_stack.paint(m_back);
    }
    // Frames long enough for every animation, with the message loop run
    // between them.
    void settle(int frames = 15)
    {
        for (int i = 0; i < frames; ++i) {
            run_for(0.01);
            frame();
        }
    }
    void tap(skin::Widget& widget)
    {
        auto r = widget.rect();
        tap_at({ r.x + r.width / 2, r.y + r.height / 2 });
    }
    void tap_at(skin::Point p)
    {
        m_stack.pointer(skin::PointerEvent::press(p));
        m_stack.pointer(skin::PointerEvent::release(p));
    }
    // Presses a bar at the fraction of its width, drags within it and lifts
    // the stylus only when release is set.
    void drag_bar(skin::ProgressWidget& bar, double from, double to, bool release = true)
    {
        auto r = bar.rect();
        int y = r.y + r.height / 2;
        auto at = [&](double f) { return skin::Point { r.x + static_cast<int>(r.width * f), y }; };
        m_stack.pointer(skin::PointerEvent::press(at(from)));
        m_stack.pointer_move(skin::PointerEvent::drag(at((from + to) / 2)));
        m_stack.pointer_move(skin::PointerEvent::drag(at(to)));
        if (release)
            m_stack.pointer(skin::PointerEvent::release(at(to)));
    }
    // Taps the row of the open menu whose key is key.
    bool tap_menu_row(screens::MenuController& menu, StringView key)
    {
        settle();
        const auto& rows = menu.elements();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].key != key)
                continue;
            auto* item = menu.list().item_at(static_cast<int>(i));
            if (!item)
                return false;
            tap(*item);
            return true;
        }
        return false;
    }
    static String text_of(skin::Widget& form, StringView id)
    {
        return skin::find_or_throw<skin::TextWidget>(form, id).text();
    }
    template<typename Kind = skin::Widget>
    static Kind& widget(skin::Widget& form, StringView id)
    {
        return skin::find_or_throw<Kind>(form, id);
    }

    screens::Dictionary m_texts;
    skin::Properties m_skin;
    skin::FormStack m_stack;
    skin::Widget m_below;
    skin::RenderSurface m_back;
};

}
