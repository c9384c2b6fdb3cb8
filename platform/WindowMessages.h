// The window-message model of the device: window handles, the message record,
// window procedures, and the message and virtual-key numbers the program uses.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// 0 is no window. Handles are never reused within a process, so a message
// posted to a window that is gone is simply dropped at dispatch.
using WindowHandle = uintptr_t;

struct Message {
    WindowHandle window { 0 };
    uint32_t message { 0 };
    uintptr_t wparam { 0 };
    intptr_t lparam { 0 };
    uint32_t time { 0 }; // tick count when the message was posted
};

using WindowProcedure = std::function<intptr_t(WindowHandle, uint32_t, uintptr_t, intptr_t)>;

// Data of WM_COPYDATA; lparam points to it for the duration of the send.
struct CopyData {
    uintptr_t kind { 0 };
    uint32_t size { 0 };
    const void* data { nullptr };
};

constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_SETTINGCHANGE = 0x001A;
constexpr uint32_t WM_COPYDATA = 0x004A;
constexpr uint32_t WM_HELP = 0x0053;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_CAPTURECHANGED = 0x0215;
constexpr uint32_t WM_HOTKEY = 0x0312;
constexpr uint32_t WM_USER = 0x0400;

// WM_ACTIVATE wparam
constexpr uintptr_t WA_INACTIVE = 0;
constexpr uintptr_t WA_ACTIVE = 1;
// WM_SETTINGCHANGE wparam for a change of the screen's resolution
constexpr uintptr_t SETTINGCHANGE_RESET = 12290;
// Mouse wparam: left button held
constexpr uintptr_t MK_LBUTTON = 0x0001;

constexpr intptr_t make_lparam(int low, int high)
{
    return static_cast<intptr_t>(static_cast<uint32_t>((static_cast<uint32_t>(high) & 0xFFFF) << 16)
        | (static_cast<uint32_t>(low) & 0xFFFF));
}
constexpr int lparam_x(intptr_t lparam) { return static_cast<int16_t>(lparam & 0xFFFF); }
constexpr int lparam_y(intptr_t lparam) { return static_cast<int16_t>((lparam >> 16) & 0xFFFF); }

// Virtual keys. The phone's own keys share the function-key codes:
// soft keys F1 and F2, Talk F3, End F4, volume F6 and F7, star F8, pound F9,
// record F10.
namespace vk {
constexpr uint32_t BACK = 0x08;
constexpr uint32_t TAB = 0x09;
constexpr uint32_t RETURN = 0x0D;
constexpr uint32_t SHIFT = 0x10;
constexpr uint32_t CONTROL = 0x11;
constexpr uint32_t MENU = 0x12;
constexpr uint32_t ESCAPE = 0x1B;
constexpr uint32_t SPACE = 0x20;
constexpr uint32_t PRIOR = 0x21;
constexpr uint32_t NEXT = 0x22;
constexpr uint32_t END = 0x23;
constexpr uint32_t HOME = 0x24;
constexpr uint32_t LEFT = 0x25;
constexpr uint32_t UP = 0x26;
constexpr uint32_t RIGHT = 0x27;
constexpr uint32_t DOWN = 0x28;
constexpr uint32_t INSERT = 0x2D;
constexpr uint32_t DELETE_KEY = 0x2E;
constexpr uint32_t KEY_0 = 0x30; // '0' ... '9' follow
constexpr uint32_t KEY_A = 0x41; // 'A' ... 'Z' follow
constexpr uint32_t NUMPAD0 = 0x60;
constexpr uint32_t MULTIPLY = 0x6A;
constexpr uint32_t ADD = 0x6B;
constexpr uint32_t SUBTRACT = 0x6D;
constexpr uint32_t DECIMAL = 0x6E;
constexpr uint32_t DIVIDE = 0x6F;
constexpr uint32_t F1 = 0x70; // F1 ... F24 follow
constexpr uint32_t TSOFT1 = 0x70;
constexpr uint32_t TSOFT2 = 0x71;
constexpr uint32_t TTALK = 0x72;
constexpr uint32_t TEND = 0x73;
constexpr uint32_t TVOLUMEUP = 0x75;
constexpr uint32_t TVOLUMEDOWN = 0x76;
constexpr uint32_t TSTAR = 0x77;
constexpr uint32_t TPOUND = 0x78;
constexpr uint32_t TRECORD = 0x79;
}

}
