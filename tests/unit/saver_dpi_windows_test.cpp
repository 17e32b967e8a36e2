// The screen saver in the pixels of monitors at 100, 150 and 200 % (96, 144 and 192 DPI): the
// arithmetic, the pointer's jitter on a monitor, the preview's awareness, and the settings
// dialog laid out by Windows' own dialog code (Wine's, here) at each DPI and moved between
// them. Wine answers one DPI for every monitor, so the DPI the saver is told comes from the
// tests, through the saver's answers (dpiAnswers).
#include "shell/saver_input.h"
#include "shell/windows/dpi.h"
#include "shell/windows/saver.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// The answers the saver is given for the length of a test.
class AnsweredDpi {
public:
    AnsweredDpi() : kept(dpiAnswers()) {}
    ~AnsweredDpi() { dpiAnswers() = kept; }
    AnsweredDpi(const AnsweredDpi &) = delete;
    AnsweredDpi &operator=(const AnsweredDpi &) = delete;

    static void answer(UINT dpi)
    {
        answered = dpi;
        dpiAnswers().monitor = [](HMONITOR monitor) {
            askedFor = monitor;
            return answered;
        };
        dpiAnswers().window = [](HWND) { return answered; };
    }
    static UINT answered;
    static HMONITOR askedFor;

private:
    DpiAnswers kept;
};
UINT AnsweredDpi::answered = kStandardDpi;
HMONITOR AnsweredDpi::askedFor = nullptr;

constexpr UINT kDpis[] = {96, 144, 192};

TEST(SaverDpi, LengthsAndFontsScaleAsWindowsRoundsThem)
{
    const struct {
        UINT dpi;
        int jitter;
        LONG eightPoints;
    } cases[] = {{96, 10, -11}, {120, 13, -13}, {144, 15, -16}, {192, 20, -21}};
    for (const auto &c : cases) {
        EXPECT_EQ(scaledForDpi(kMouseJitter, c.dpi), c.jitter) << c.dpi;
        EXPECT_EQ(fontHeightForDpi(8, c.dpi), c.eightPoints) << c.dpi;
    }
}

TEST(SaverDpi, DialogUnitsBecomePixelsRoundedAsTheDialogManagerPlacesControls)
{
    // A button's box (89, 57, 50 × 14 units) for fonts of three sizes: a quarter of the average
    // width and an eighth of the height per unit, the place and the size each rounded to the
    // nearest pixel.
    const struct {
        SIZE base;
        RECT pixels;
    } cases[] = {{{6, 13}, {134, 93, 209, 116}},
                 {{9, 20}, {200, 143, 313, 178}},
                 {{12, 26}, {267, 185, 417, 231}}};
    for (const auto &c : cases) {
        const RECT got = dialogUnitsToPixels(89, 57, 50, 14, c.base);
        EXPECT_EQ((std::vector<LONG>{got.left, got.top, got.right, got.bottom}),
                  (std::vector<LONG>{c.pixels.left, c.pixels.top, c.pixels.right, c.pixels.bottom}))
            << c.base.cx << " × " << c.base.cy;
    }
}

TEST(SaverDpi, TheJitterIsCountedInThePixelsOfTheMonitorThePointerIsOn)
{
    AnsweredDpi scope;
    const POINT where{5, 5};
    const int expected[] = {10, 15, 20};
    for (int i = 0; i < 3; ++i) {
        AnsweredDpi::answer(kDpis[i]);
        AnsweredDpi::askedFor = nullptr;
        const int jitter = saverJitterAt(where);
        EXPECT_EQ(jitter, expected[i]) << kDpis[i];
        EXPECT_EQ(AnsweredDpi::askedFor, MonitorFromPoint(where, MONITOR_DEFAULTTONEAREST));
        // A knock of 15 physical pixels is jitter at 150 % and 200 %, a move at 100 %.
        EXPECT_EQ(movedBeyondJitter(100, 100, 115, 100, jitter), kDpis[i] == 96) << kDpis[i];
        EXPECT_TRUE(movedBeyondJitter(100, 100, 100, 100 - jitter - 1, jitter)) << kDpis[i];
    }
}

TEST(SaverDpi, ThePreviewTakesTheAwarenessOfTheWindowItIsShownIn)
{
    // The window of Screen Saver Settings may be of any awareness; the preview's thread takes
    // that window's, so that the window's client area reads in the units of its children.
    using Context = HANDLE;
    using SetThread = Context(WINAPI *)(Context);
    HMODULE user32 = GetModuleHandleA("user32.dll");
    auto setThread = reinterpret_cast<SetThread>(
        reinterpret_cast<void *>(GetProcAddress(user32, "SetThreadDpiAwarenessContext")));
    auto ofWindow = reinterpret_cast<Context(WINAPI *)(HWND)>(
        reinterpret_cast<void *>(GetProcAddress(user32, "GetWindowDpiAwarenessContext")));
    auto ofThread = reinterpret_cast<Context(WINAPI *)()>(
        reinterpret_cast<void *>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    auto equal = reinterpret_cast<BOOL(WINAPI *)(Context, Context)>(
        reinterpret_cast<void *>(GetProcAddress(user32, "AreDpiAwarenessContextsEqual")));
    if (!setThread || !ofWindow || !ofThread || !equal)
        GTEST_SKIP() << "this Windows has no DPI awareness per thread";
    // The thread's awareness as it was, whatever the test meets.
    struct Restore {
        SetThread set;
        Context before;
        ~Restore() { set(before); }
    } restore{setThread, ofThread()};
    // DPI_AWARENESS_CONTEXT_UNAWARE, _SYSTEM_AWARE, _PER_MONITOR_AWARE.
    for (const INT_PTR parentContext : {-1, -2, -3}) {
        SCOPED_TRACE(parentContext);
        setThread(reinterpret_cast<Context>(parentContext));
        HWND parent = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                      nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        setThread(restore.before);
        ASSERT_TRUE(parent);
        EXPECT_TRUE(takeAwarenessOf(parent));
        EXPECT_TRUE(equal(ofThread(), ofWindow(parent)));
        // A child made at the parent's client area, read now, covers it.
        RECT client{}, childClient{};
        GetClientRect(parent, &client);
        HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                                     client.bottom, parent, nullptr, GetModuleHandleA(nullptr),
                                     nullptr);
        ASSERT_TRUE(child);
        GetClientRect(child, &childClient);
        EXPECT_EQ((std::vector<LONG>{childClient.right, childClient.bottom}),
                  (std::vector<LONG>{client.right, client.bottom}));
        DestroyWindow(parent);
        setThread(restore.before);
    }
}

// The settings dialog as it stands once Windows has shown it, read from outside by a timer on
// its own modal loop; then moved to a monitor of another DPI, and cancelled.
struct ControlSeen {
    int id;
    RECT box;  // in the dialog's client area
    LONG fontHeight;
};
struct DialogSeen {
    SIZE client{};
    RECT window{};
    SIZE base{};  // the average character of the controls' font, measured here
    DWORD style = 0, extendedStyle = 0;
    std::vector<ControlSeen> controls;
};

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

DialogSeen look(HWND dialog)
{
    DialogSeen seen;
    RECT client;
    GetClientRect(dialog, &client);
    seen.client = {client.right, client.bottom};
    GetWindowRect(dialog, &seen.window);
    seen.style = static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE));
    seen.extendedStyle = static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE));
    for (HWND control = GetWindow(dialog, GW_CHILD); control;
         control = GetWindow(control, GW_HWNDNEXT)) {
        ControlSeen one{GetDlgCtrlID(control), {}, 0};
        GetWindowRect(control, &one.box);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&one.box), 2);
        const auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
        LOGFONTA described{};
        GetObjectA(font, sizeof described, &described);
        one.fontHeight = described.lfHeight;
        if (seen.controls.empty()) {
            // Measured as Windows documents the dialog manager's measure: the alphabet's width
            // over 52, rounded, and the font's height.
            HDC dc = GetDC(dialog);
            const HGDIOBJ kept = SelectObject(dc, font);
            TEXTMETRICA metrics{};
            SIZE extent{};
            GetTextMetricsA(dc, &metrics);
            GetTextExtentPoint32A(dc, kAlphabet, 52, &extent);
            seen.base = {(extent.cx / 26 + 1) / 2, metrics.tmHeight};
            SelectObject(dc, kept);
            ReleaseDC(dialog, dc);
        }
        seen.controls.push_back(one);
    }
    return seen;
}

struct DialogRun {
    UINT movedTo = 0;
    RECT offered{};
    DialogSeen opened, moved;
    LRESULT sizeAnswered = 0;  // to WM_GETDPISCALEDSIZE for movedTo
    SIZE sizeThere{};
    bool seen = false;
};
DialogRun dialogRun;

BOOL CALLBACK findDialog(HWND window, LPARAM found)
{
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) != "#32770")
        return TRUE;
    *reinterpret_cast<HWND *>(found) = window;
    return FALSE;
}

void CALLBACK onTimer(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog)
        return;  // not shown yet: the next tick
    KillTimer(nullptr, timer);
    dialogRun.opened = look(dialog);
    dialogRun.sizeAnswered = SendMessageA(dialog, kDpiScaledSize, dialogRun.movedTo,
                                          reinterpret_cast<LPARAM>(&dialogRun.sizeThere));
    SendMessageA(dialog, kDpiChanged, MAKEWPARAM(dialogRun.movedTo, dialogRun.movedTo),
                 reinterpret_cast<LPARAM>(&dialogRun.offered));
    dialogRun.moved = look(dialog);
    dialogRun.seen = true;
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// The dialog manager's own units for MS Shell Dlg at points: a dialog of no controls made from a
// template of that font, and MapDialogRect of 4 × 8 units in it.
SIZE managersUnits(int points)
{
    std::vector<WORD> words = {
        LOWORD(DS_SETFONT | WS_POPUP), HIWORD(DS_SETFONT | WS_POPUP), 0, 0,  // style, extended
        0, 0, 0, 100, 50,  // no controls; the box
        0, 0, 0,           // no menu, the standard class, no title
        static_cast<WORD>(points)};
    for (const char *c = "MS Shell Dlg"; *c; ++c)
        words.push_back(static_cast<WORD>(*c));
    words.push_back(0);
    HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                             reinterpret_cast<const DLGTEMPLATE *>(words.data()),
                                             nullptr, nullptr, 0);
    if (!dialog)
        return SIZE{};
    RECT units{0, 0, 4, 8};
    MapDialogRect(dialog, &units);
    DestroyWindow(dialog);
    return SIZE{units.right, units.bottom};
}

UINT systemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

Scene *noScene(int)
{
    return nullptr;
}

// The dialog laid out for the font at the DPI: each control where its box in dialog units
// falls, the client area 200 × 128 units, every control inside it and none over another.
void expectLaidOutAt(const DialogSeen &seen, UINT dpi, const std::string &when)
{
    SCOPED_TRACE(when + " at " + std::to_string(dpi) + " DPI");
    ASSERT_GT(seen.base.cx, 0);
    ASSERT_EQ(seen.controls.size(), 13u);  // four labels, four lists, three boxes, OK, Cancel
    EXPECT_EQ(seen.client.cx, MulDiv(200, seen.base.cx, 4));
    EXPECT_EQ(seen.client.cy, MulDiv(128, seen.base.cy, 8));
    for (const ControlSeen &control : seen.controls) {
        SCOPED_TRACE("control " + std::to_string(control.id));
        EXPECT_EQ(control.fontHeight, -MulDiv(8, static_cast<int>(dpi), 72));
        EXPECT_GE(control.box.left, 0);
        EXPECT_GE(control.box.top, 0);
        EXPECT_LE(control.box.right, seen.client.cx);
        // A list's box is its open list's.
        const auto isList = [](int id) { return id == 100 || id == 104 || id == 108 || id == 110; };
        const bool list = isList(control.id);
        if (!list) {
            EXPECT_LE(control.box.bottom, seen.client.cy);
        }
        if (control.id == IDOK) {
            EXPECT_EQ(control.box.left, MulDiv(89, seen.base.cx, 4));
            EXPECT_EQ(control.box.top, MulDiv(107, seen.base.cy, 8));
            EXPECT_EQ(control.box.right - control.box.left, MulDiv(50, seen.base.cx, 4));
            EXPECT_EQ(control.box.bottom - control.box.top, MulDiv(14, seen.base.cy, 8));
        }
        for (const ControlSeen &other : seen.controls) {
            RECT both;
            if (&other != &control && !list && !isList(other.id)) {
                EXPECT_FALSE(IntersectRect(&both, &control.box, &other.box)) << other.id;
            }
        }
    }
}

TEST(SaverDpi, TheDialogIsLaidOutFromItsFontAtTheMonitorsDpiAndAgainWhenItMoves)
{
    AnsweredDpi scope;
    const Program program{"dpi-test", "", noScene, true};
    for (int i = 0; i < 3; ++i) {
        const UINT dpi = kDpis[i], next = kDpis[(i + 1) % 3];
        AnsweredDpi::answer(dpi);
        dialogRun = DialogRun{};
        dialogRun.movedTo = next;
        dialogRun.offered = RECT{40 + 10 * i, 30, 640, 480};
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, onTimer);
        ASSERT_NE(timer, 0u);
        const bool shown = runSaverDialog(program, GetModuleHandleA(nullptr), nullptr);
        KillTimer(nullptr, timer);
        EXPECT_TRUE(shown);
        ASSERT_TRUE(dialogRun.seen) << dpi;

        expectLaidOutAt(dialogRun.opened, dpi, "opened");
        expectLaidOutAt(dialogRun.moved, next, "moved");
        // The units are the dialog manager's own for the same font: at 96 DPI, 8 points at 144
        // and 192 DPI are 12 and 16 points.
        if (systemDpi() == 96) {
            for (const auto &[seen, at] : {std::pair{&dialogRun.opened, dpi},
                                           std::pair{&dialogRun.moved, next}}) {
                const SIZE units = managersUnits(static_cast<int>(8 * at / 96));
                EXPECT_EQ((std::vector<LONG>{seen->base.cx, seen->base.cy}),
                          (std::vector<LONG>{units.cx, units.cy}))
                    << at << " DPI";
            }
        }
        // Asked first, the size there was the one the move then gave: the client area laid out
        // at that DPI and the frame at that DPI.
        EXPECT_NE(dialogRun.sizeAnswered, 0);
        const SIZE frame = windowSizeForClient(0, 0, dialogRun.opened.style,
                                               dialogRun.opened.extendedStyle, next);
        EXPECT_EQ((std::vector<LONG>{dialogRun.sizeThere.cx - frame.cx,
                                     dialogRun.sizeThere.cy - frame.cy}),
                  (std::vector<LONG>{dialogRun.moved.client.cx, dialogRun.moved.client.cy}));
        EXPECT_EQ(dialogRun.moved.window.left, dialogRun.offered.left);
        EXPECT_EQ(dialogRun.moved.window.top, dialogRun.offered.top);
        // A larger DPI, a larger dialog; a smaller, smaller.
        EXPECT_EQ(dialogRun.moved.client.cx > dialogRun.opened.client.cx, next > dpi);
    }
}

} // namespace
