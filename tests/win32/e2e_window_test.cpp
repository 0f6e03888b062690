// The window as designed, at other DPIs, and with a file named on the
// command line.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <string>

#include "E2E_Options.h"
#include "Tarvoss_Session.h"

using namespace Driver;

namespace {

// The colours on screen inside a window, counted.
std::map<COLORREF, int> Colours_In(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    std::map<COLORREF, int> colours;
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int i = 0; i < width * height; ++i) {
        const DWORD pixel = pixels[i];
        ++colours[RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF)];
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return colours;
}

HWND Focus_Of(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// The width the box's font gives its text, in pixels: WM_GETFONT does not
// cross processes in Wine, and the font's handle would say nothing of its size.
constexpr wchar_t kWidthText[] = L"WWWWWWWWWW";
int Text_Width(HWND box) {
    const auto x_of = [&](WPARAM index) { return static_cast<short>(LOWORD(Send(box, EM_POSFROMCHAR, index))); };
    return x_of(std::size(kWidthText) - 2) - x_of(0);
}

}  // namespace

TEST(E2E, Window) {
    Session session(E2E::Tarvoss_Exe(), E2E::Case_Folder());
    HWND window = session.window;
    const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    Check((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU), L"title bar with a close box");
    Check(!(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)), L"no minimize, maximize or sizing frame");
    Check(ex_style & WS_EX_DLGMODALFRAME, L"dialog frame");
    Check(ex_style & WS_EX_ACCEPTFILES, L"files may be dropped on it");
    Check(!(ex_style & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW)), L"no taskbar or tool-window styles");
    HWND owner = GetWindow(window, GW_OWNER);
    Check(owner && !IsWindowVisible(owner), L"an invisible owner keeps it off the taskbar");
    Check(GetMenu(window) == nullptr, L"no menu");
    // Its own icon in the title bar: the chip's dark blue, which nothing else
    // of the window has. (Wine answers no other process's icon queries.)
    Wait_For([&] { return Colours_In(window).count(RGB(0x1c, 0x35, 0x66)) > 0; }, L"the icon in the title bar", 5s);

    const int dpi = Screen_Dpi();
    RECT client{};
    GetClientRect(window, &client);
    Check_Equal(client.right, MulDiv(5670, dpi, 1440), L"client width");
    Check_Equal(client.bottom, MulDiv(1515, dpi, 1440), L"client height");
    RECT frame{};
    GetWindowRect(window, &frame);
    const int centre_x = (frame.left + frame.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2;
    const int centre_y = (frame.top + frame.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2;
    Check(centre_x >= -1 && centre_x <= 1 && centre_y >= -1 && centre_y <= 1, L"centred on the screen");

    Check_Equal(Class_Of(session.box), L"Edit", L"box class");
    Check_Equal(Class_Of(session.button), L"Button", L"button class");
    Check_Equal(Class_Of(session.bar), L"msctls_progress32", L"bar class");
    Check_Equal(static_cast<long long>(Children(window).size()), 3, L"child windows");
    Check_Equal(session.Box_Text(), L"", L"box text at start");
    Check_Equal(Text_Of(session.button), L"Convert", L"button caption");
    Check(IsWindowEnabled(session.button), L"Convert enabled at start");
    Check(!(GetWindowLongW(session.box, GWL_STYLE) & (ES_READONLY | ES_MULTILINE)), L"single-line, editable box");
    Check_Rect(session.box, RECT{210, 270, 4005, 345}, dpi, L"box");
    Check_Rect(session.button, RECT{4350, 270, 1155, 315}, dpi, L"button");
    // Laid into the box by the Load handler, and hidden.
    Check_Rect(session.bar, RECT{230, 290, 3975, 315}, dpi, L"bar");
    Check(!IsWindowVisible(session.bar), L"bar hidden");
    Check_Equal(Send(session.bar, PBM_GETRANGE, TRUE, 0), 0, L"bar range low");
    Check_Equal(Send(session.bar, PBM_GETRANGE, FALSE, 0), 100, L"bar range high");
    bool bar_above_box = false;
    for (HWND below = GetWindow(session.bar, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT)) {
        if (below == session.box) bar_above_box = true;
    }
    Check(bar_above_box, L"bar stacked above the box");

    // Colours as painted: light yellow behind blue text.
    Send(session.box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"WWWWWWWWWWWW"));
    Wait_For(
        [&] {
            const auto colours = Colours_In(session.box);
            return colours.count(RGB(255, 255, 192)) && colours.count(RGB(0, 0, 255));
        },
        L"the box painted light yellow with blue text", 5s);
    Send(session.box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));

    // Tab order: box, button, and back to the box (the bar takes no focus).
    Wait_For([&] { return Focus_Of(session.Thread()) == session.box; }, L"the focus on the box at start", 5s);
    PostMessageW(session.box, WM_KEYDOWN, VK_TAB, 0);
    Wait_For([&] { return Focus_Of(session.Thread()) == session.button; }, L"Tab to move to Convert", 5s);
    PostMessageW(session.button, WM_KEYDOWN, VK_TAB, 0);
    Wait_For([&] { return Focus_Of(session.Thread()) == session.box; }, L"Tab to come back to the box", 5s);
    session.Close();
}

// Moved to a screen of another DPI: the window takes the suggested place,
// and the client area, the controls and the font follow the new DPI, always
// from the twips, so a move back gives exactly the first layout.
TEST(E2E, DpiChanged) {
    Session session(E2E::Tarvoss_Exe(), E2E::Case_Folder());
    Send(session.box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kWidthText));
    const int first_width = Text_Width(session.box);
    Check(first_width > 0, L"the box's text has a width");

    const struct {
        int dpi;
        RECT suggested;  // deliberately not the size the twips give
    } moves[] = {
        {144, {40, 30, 700, 300}},
        {120, {10, 20, 500, 250}},
        {96, {120, 90, 300, 200}},
    };
    for (const auto& move : moves) {
        const std::wstring at = L" at " + std::to_wstring(move.dpi) + L" DPI";
        const LPARAM suggested = session.Process().Copy_In(&move.suggested, sizeof move.suggested);
        Send(session.window, WM_DPICHANGED, MAKEWPARAM(move.dpi, move.dpi), suggested);

        RECT frame{};
        GetWindowRect(session.window, &frame);
        Check_Equal(frame.left, move.suggested.left, L"window left" + at);
        Check_Equal(frame.top, move.suggested.top, L"window top" + at);
        RECT client{};
        GetClientRect(session.window, &client);
        Check_Equal(client.right, MulDiv(5670, move.dpi, 1440), L"client width" + at);
        Check_Equal(client.bottom, MulDiv(1515, move.dpi, 1440), L"client height" + at);
        Check_Rect(session.box, RECT{210, 270, 4005, 345}, move.dpi, L"box" + at);
        Check_Rect(session.button, RECT{4350, 270, 1155, 315}, move.dpi, L"button" + at);
        Check_Rect(session.bar, RECT{230, 290, 3975, 315}, move.dpi, L"bar" + at);

        // Glyphs round to whole pixels, so the text scales only nearly as the DPI.
        const int width = Text_Width(session.box);
        const int expected = MulDiv(first_width, move.dpi, 96);
        std::printf("dpi_changed: text %d pixels wide%s, %d at 96 DPI\n", width, Utf8(at).c_str(), first_width);
        Check(width >= expected - expected / 10 && width <= expected + expected / 10,
              L"the font follows" + at + L": text " + std::to_wstring(width) + L" pixels wide, not about " +
                  std::to_wstring(expected));
        if (move.dpi == 96) Check_Equal(width, first_width, L"the first font again" + at);
    }
    session.Close();
}

// The first argument is the box's text as given, whatever it starts with,
// made absolute in the folder the program started in; further arguments
// are passed over. A path longer than the box shows
// its end, where the file name is.
TEST(E2E, FirstArgument) {
    const std::wstring folder = E2E::Case_Folder();
    {
        Session session(E2E::Tarvoss_Exe(), folder, L"-qwindowtitle Hello");
        Check_Equal(session.Box_Text(), folder + L"\\-qwindowtitle", L"a first argument starting with -");
        Check_Equal(Text_Of(session.window), L"Tarvoss Conversion", L"caption");
        session.Close();
    }
    const std::wstring long_folder = folder + L"\\a folder with a rather long name for a box this narrow";
    Make_Folder(long_folder);
    const std::wstring hex = long_folder + L"\\app.hex";
    Write_Fixture(hex);
    Session session(E2E::Tarvoss_Exe(), folder, L"\"" + hex + L"\" second.hex");
    Check_Equal(session.Box_Text(), hex, L"a quoted path with spaces, the second argument passed over");
    Check(session.First_Visible_Character() > 0, L"the box shows the end of the path");
    const auto end = static_cast<short>(LOWORD(Send(session.box, EM_POSFROMCHAR, hex.size() - 1)));
    RECT box{};
    GetClientRect(session.box, &box);
    Check(end >= 0 && end < box.right, L"the file name's last letter inside the box (at x " + std::to_wstring(end) + L")");
    E2E::Screenshot(L"window");

    PostMessageW(session.button, BM_CLICK, 0, 0);
    HWND message = session.Wait_For_Message();
    Check_Equal(Text_Of(GetDlgItem(message, kMessageTextId)), kSuccessText + L"\r\n" + long_folder + L"\\app.bin     ",
                L"converted from the argument");
    session.Press_Ok(message);
    Check(Read_File(long_folder + L"\\app.bin") == kImage, L"the image's bytes");
    session.Close();
}
