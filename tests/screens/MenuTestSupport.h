// The program's default skin and English texts on a 480 x 640 form stack,
// for the menu and dialog tests: frames are stepped by hand.
#pragma once

#include "screens/Dictionary.h"
#include "skin/FormStack.h"
#include "skin/Language.h"
#include "skin/Properties.h"
#include "skin/RenderSurface.h"
#include "skin/VListWidget.h"
#include "skin/Widget.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace test {

class SkinScreen {
public:
    SkinScreen()
        : m_texts(std::make_unique<screens::Dictionary>())
        , m_language(m_texts.get())
    {
        EXPECT_TRUE(m_texts->load(u"%app_path%\\english.lng"));
        skin::DisplayConfig config;
        config.dpi = 96;
        config.width = 480;
        config.height = 640;
        EXPECT_TRUE(m_skin.load_skin(u"%app_path%\\skins\\bin\\default.skin", config));
        m_stack.set_screen_size({ 480, 640 });
        m_screen.build_form(m_skin, u"FormMain");
        m_stack.show_form(m_screen, false, false);
        m_back.recreate({ 480, 640 });
    }
    ~SkinScreen() { m_stack.close_form(m_screen, false); }

    // Frame steps of 40 ms, each painted, long enough for every animation.
    void settle(int frames = 20)
    {
        for (int i = 0; i < frames; ++i) {
            m_stack.tick(0.04);
            m_stack.paint(m_back);
        }
    }
    void frame()
    {
        m_stack.tick(0.04);
        m_stack.paint(m_back);
    }
    // A tap at the centre of a widget (form coordinates).
    void tap(skin::Widget& widget)
    {
        auto r = widget.rect();
        skin::Point p { r.x + r.width / 2, r.y + r.height / 2 };
        m_stack.pointer(skin::PointerEvent::press(p));
        m_stack.pointer(skin::PointerEvent::release(p));
    }
    void tap_at(skin::Point p)
    {
        m_stack.pointer(skin::PointerEvent::press(p));
        m_stack.pointer(skin::PointerEvent::release(p));
    }
    // A tap on the row at position of a list (laid out first).
    bool tap_row(skin::VListWidget& list, int position)
    {
        frame();
        auto* item = list.item_at(position);
        if (!item)
            return false;
        tap(*item);
        return true;
    }
    void press_key(skin::KeyCode code)
    {
        m_stack.key({ code, true });
        m_stack.key({ code, false });
    }

    skin::Properties& skin() { return m_skin; }
    skin::FormStack& stack() { return m_stack; }
    skin::Widget& screen() { return m_screen; }
    screens::Dictionary& texts() { return *m_texts; }

private:
    std::unique_ptr<screens::Dictionary> m_texts;
    skin::Language::Scope m_language;
    skin::Properties m_skin;
    skin::FormStack m_stack;
    skin::Widget m_screen;
    skin::RenderSurface m_back;
};

}
