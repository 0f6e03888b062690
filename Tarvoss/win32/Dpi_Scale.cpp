/*
 * Holds one DPI per window and derives pixel rectangles, frame sizes and the message font from it.
 * Measure or Set_Dpi has to run before the conversions, which otherwise work at 96. Results are
 * not cached, so after a DPI change the caller asks for each of them again.
 */
#include "Dpi_Scale.h"

#include "window/Twips.h"

namespace {

// Per-monitor functions of newer systems, looked up so the program still
// starts where they are missing.
struct Dpi_Functions {
    using Get_Dpi_For_Window = UINT(WINAPI*)(HWND);
    using Adjust_Window_Rect_Ex_For_Dpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

    Dpi_Functions() {
        // The handle takes no reference, so there is nothing to free.
        if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            get_dpi_for_window = Look_Up<Get_Dpi_For_Window>(user32, "GetDpiForWindow");
            adjust_window_rect_ex_for_dpi =
                Look_Up<Adjust_Window_Rect_Ex_For_Dpi>(user32, "AdjustWindowRectExForDpi");
        }
    }

    template <typename Function>
    static Function Look_Up(HMODULE module, const char* name) {
        // Through void(*)(), the one function type any other converts from without a warning.
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    }

    Get_Dpi_For_Window get_dpi_for_window = nullptr;
    Adjust_Window_Rect_Ex_For_Dpi adjust_window_rect_ex_for_dpi = nullptr;
};

// The lookup runs once, on the first call; a pointer left null sends callers to their fallback.
const Dpi_Functions& Functions() {
    static const Dpi_Functions functions;
    return functions;
}

// The DPI the system's metrics and the screen's device context are given in.
int System_Dpi() {
    int dpi = 96;
    if (HDC screen = GetDC(nullptr)) {
        dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    return dpi;
}

}  // namespace

void Dpi_Scale::Measure(HWND window) {
    if (Functions().get_dpi_for_window) {
        // A DPI of 0 means failure and falls through to the device context; if that fails too,
        // dpi_ keeps its earlier value.
        if (const UINT dpi = Functions().get_dpi_for_window(window)) {
            dpi_ = static_cast<int>(dpi);
            return;
        }
    }
    if (HDC dc = GetDC(window)) {
        dpi_ = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(window, dc);
    }
}

RECT Dpi_Scale::To_Pixels(const Toolkit::Twips_Rect& rect) const {
    const Twips::Pixel_Rect pixels = Twips::To_Pixels(rect, dpi_);
    // RECT wants edges, not sizes: left 10 and width 50 give right 60.
    return RECT{pixels.left, pixels.top, pixels.left + pixels.width, pixels.top + pixels.height};
}

SIZE Dpi_Scale::To_Pixels(int width_twips, int height_twips) const {
    return SIZE{Twips::To_Pixels(width_twips, dpi_), Twips::To_Pixels(height_twips, dpi_)};
}

SIZE Dpi_Scale::Frame_Size(SIZE client, DWORD style, DWORD ex_style) const {
    // The frame grows outwards from the client area, so left and top turn negative: with 3-pixel
    // borders, 0 to 300 becomes -3 to 303, 306 wide.
    RECT frame{0, 0, client.cx, client.cy};
    if (!Functions().adjust_window_rect_ex_for_dpi ||
        !Functions().adjust_window_rect_ex_for_dpi(&frame, style, FALSE, ex_style, static_cast<UINT>(dpi_))) {
        // This fallback takes no DPI, so dpi_ has no effect on its result.
        AdjustWindowRectEx(&frame, style, FALSE, ex_style);
    }
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

HFONT Dpi_Scale::Create_Message_Font() const {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
    // The metrics come at the system's DPI, hence the ratio; the sign survives: -12 at 96 becomes
    // -18 at 144.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi_, System_Dpi());
    return CreateFontIndirectW(&metrics.lfMessageFont);
}
