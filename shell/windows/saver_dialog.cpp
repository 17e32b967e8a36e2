// The screen saver's settings dialog: the layout it starts with, the mirrors, (discs) the glow,
// the light way of drawing, the speed, the most frames a second and what to do on battery, the
// choices the program's xscreensaver settings offer. A Win32 dialog, its template built in
// memory so that both programs share it.
//
// Its controls are laid out in the pixels of the monitor it is on: from its font at that
// monitor's DPI as it opens, and again from the font at the new DPI when it is moved to a
// monitor of another scale (WM_DPICHANGED). The dialog manager's own scaling, which Windows
// has from Windows 10 (1703) on, is turned off, so that every Windows lays it out the same way.
#include "shell/windows/saver.h"

#include "shell/windows/dpi.h"
#include "shell/windows/saver_settings.h"

#include "platform/last_error.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

enum Control : WORD {
    kLayoutList = 100,
    kMirrorBox = 101,
    kGlowBox = 102,
    kLightBox = 103,
    kSpeedList = 104,
    kLayoutLabel = 105,
    kSpeedLabel = 106,
    kFrameRateLabel = 107,
    kFrameRateList = 108,
    kBatteryLabel = 109,
    kBatteryList = 110,
};

// The predefined control classes, by atom.
enum ControlClass : WORD { kButton = 0x0080, kStatic = 0x0082, kComboBox = 0x0085 };

// The choices of the layout list, in the start state's numbers: entry 0 is any layout.
const char *const kLayoutLabels[] = {
    "Starts with any mirror layout", "Starts with 10 wedges", "Starts with 12 wedges",
    "Starts with 14 wedges",         "Starts with 16 wedges", "Starts with 18 wedges",
    "Starts with 20 wedges",         "Starts with 22 wedges",
};

// A choice of a list: the value it stands for, and what the list says.
struct Choice {
    double value;
    const char *label;
};

// The choices of the speed list: how fast the picture moves against its own pace.
const Choice kSpeeds[] = {{0.25, "A quarter of its pace"},
                          {0.5, "Half its pace"},
                          {1.0, "Its own pace"},
                          {2.0, "Twice its pace"},
                          {4.0, "Four times its pace"}};
constexpr int kSpeedCount = sizeof kSpeeds / sizeof kSpeeds[0];

// The choices of the frame-rate list: 0 is as many as the display shows.
const Choice kFrameRates[] = {{0, "As many as the display shows"},
                              {30, "At most 30 a second"},
                              {20, "At most 20 a second"},
                              {10, "At most 10 a second"}};
constexpr int kFrameRateCount = sizeof kFrameRates / sizeof kFrameRates[0];

// Of choices first … count − 1, the one nearest to value by ratio: a stored value between two
// is shown as the closer.
int nearestChoice(const Choice *choices, int first, int count, double value)
{
    int nearest = first;
    for (int i = first + 1; i < count; ++i)
        if (std::fabs(std::log(value / choices[i].value)) <
            std::fabs(std::log(value / choices[nearest].value)))
            nearest = i;
    return nearest;
}

int nearestSpeed(double speed)
{
    return nearestChoice(kSpeeds, 0, kSpeedCount, speed);
}

// The display's for 0; else the nearest of the capped rates.
int nearestFrameRate(int frameRate)
{
    return frameRate <= 0 ? 0 : nearestChoice(kFrameRates, 1, kFrameRateCount, frameRate);
}

// The choices of the battery list, in the order of OnBattery.
const char *const kBatteryLabels[] = {"Half the frames", "Paused", "As on mains"};

// The dialog's size in dialog units, and the font its units are counted in.
constexpr short kDialogWidth = 200, kDialogHeight = 128;
constexpr int kFontPoints = 8;
constexpr char kFontName[] = "MS Shell Dlg";
constexpr DWORD kDialogStyle =
    DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Every control, its box in dialog units, in the order the Tab key takes them. A check box
// switches one setting of the start state.
struct ControlBox {
    WORD id;
    ControlClass kind;
    const char *text;
    DWORD style;
    short x, y, width, height;
    bool StartState::*setting;  // a check box's; null for the others
    bool glowToggleOnly;        // shown only by a program whose glow the user may switch
};

const ControlBox kControls[] = {
    {kLayoutLabel, kStatic, "Mirror layout:", SS_LEFT, 7, 9, 50, 8, nullptr, false},
    // The list's height is that of its open list; Windows sizes the closed box to its font.
    {kLayoutList, kComboBox, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 7, 133, 120,
     nullptr, false},
    {kMirrorBox, kButton, "Mirrors", BS_AUTOCHECKBOX | WS_TABSTOP, 60, 25, 60, 10,
     &StartState::mirror, false},
    {kGlowBox, kButton, "Glow", BS_AUTOCHECKBOX | WS_TABSTOP, 125, 25, 60, 10, &StartState::glow,
     true},
    {kLightBox, kButton, "Draw each wedge once (lighter)", BS_AUTOCHECKBOX | WS_TABSTOP, 60, 39,
     133, 10, &StartState::light, false},
    {kSpeedLabel, kStatic, "Speed:", SS_LEFT, 7, 55, 50, 8, nullptr, false},
    {kSpeedList, kComboBox, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 53, 133, 100,
     nullptr, false},
    {kFrameRateLabel, kStatic, "Frame rate:", SS_LEFT, 7, 73, 50, 8, nullptr, false},
    {kFrameRateList, kComboBox, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 71, 133, 80,
     nullptr, false},
    {kBatteryLabel, kStatic, "On battery:", SS_LEFT, 7, 91, 50, 8, nullptr, false},
    {kBatteryList, kComboBox, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 89, 133, 60,
     nullptr, false},
    {IDOK, kButton, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 89, 107, 50, 14, nullptr, false},
    {IDCANCEL, kButton, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 143, 107, 50, 14, nullptr, false},
};

bool shownBy(const ControlBox &box, const Program &program)
{
    return !box.glowToggleOnly || program.hasGlowToggle;
}

// A dialog template (DLGTEMPLATE and its DLGITEMTEMPLATEs) in the words Windows reads: the
// header, then each control on a DWORD boundary; texts as UTF-16. Positions are dialog units.
class DialogTemplate {
public:
    DialogTemplate(const std::string &title, short width, short height)
    {
        addDword(kDialogStyle);
        addDword(0);        // extended style
        words.push_back(0);  // the number of controls, counted by add()
        addBox(0, 0, width, height);
        words.push_back(0);  // no menu
        words.push_back(0);  // the standard dialog class
        addText(title);
        words.push_back(kFontPoints);  // the font's size in points, and its name
        addText(kFontName);
    }

    void add(const ControlBox &box)
    {
        if (words.size() % 2)
            words.push_back(0);
        addDword(WS_CHILD | WS_VISIBLE | box.style);
        addDword(0);
        addBox(box.x, box.y, box.width, box.height);
        words.push_back(box.id);
        words.push_back(0xFFFF);
        words.push_back(box.kind);
        addText(box.text);
        words.push_back(0);  // no creation data
        ++words[4];
    }

    const DLGTEMPLATE *get() const { return reinterpret_cast<const DLGTEMPLATE *>(words.data()); }

private:
    std::vector<WORD> words;  // a vector's storage is aligned for any of its words' pairs

    void addDword(DWORD value)
    {
        words.push_back(static_cast<WORD>(value & 0xFFFF));
        words.push_back(static_cast<WORD>(value >> 16));
    }
    void addBox(short x, short y, short width, short height)
    {
        for (short value : {x, y, width, height})
            words.push_back(static_cast<WORD>(value));
    }
    // Our texts are ASCII, so each byte is its own UTF-16 unit.
    void addText(const std::string &text)
    {
        for (unsigned char c : text)
            words.push_back(c);
        words.push_back(0);
    }
};

struct DialogState {
    const Program &program;
    SaverSettings settings;
    bool saved;
    HFONT font;  // the controls' font at the dialog's DPI, made here: ours to delete
};

// The dialog's font at dpi, ours to delete, and its average character (base); null, with
// nothing to delete, where either cannot be had.
HFONT dialogFont(UINT dpi, SIZE &base)
{
    LOGFONTA described{};
    described.lfHeight = fontHeightForDpi(kFontPoints, dpi);
    described.lfWeight = FW_NORMAL;
    described.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(described.lfFaceName, kFontName, LF_FACESIZE);
    const HFONT font = CreateFontIndirectA(&described);
    base = font ? dialogBaseUnits(font) : SIZE{};
    if (font && (base.cx <= 0 || base.cy <= 0)) {
        DeleteObject(font);
        return nullptr;
    }
    return font;
}

// The dialog's client area for a font of base units.
SIZE clientSize(SIZE base)
{
    const RECT client = dialogUnitsToPixels(0, 0, kDialogWidth, kDialogHeight, base);
    return SIZE{client.right, client.bottom};
}

// Lays the dialog out at dpi: each control in pixels from the font at that DPI, the dialog
// around them at place's top left (a move to another monitor), or else where its centre is.
// A font that cannot be had leaves the layout as it is.
void layOut(HWND dialog, DialogState &state, UINT dpi, const RECT *place)
{
    SIZE base;
    const HFONT font = dialogFont(dpi, base);
    if (!font)
        return;
    for (const ControlBox &box : kControls) {
        const HWND control = GetDlgItem(dialog, box.id);
        if (!control)
            continue;  // not shown by this program
        const RECT pixels = dialogUnitsToPixels(box.x, box.y, box.width, box.height, base);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SetWindowPos(control, nullptr, pixels.left, pixels.top, pixels.right - pixels.left,
                     pixels.bottom - pixels.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The frame and caption as Windows draws them now: at the new DPI once the window has it
    // (per monitor, version 2), at the system's where Windows scales no frame.
    RECT now{}, client{};
    GetWindowRect(dialog, &now);
    GetClientRect(dialog, &client);
    const SIZE inside = clientSize(base);
    const SIZE size{inside.cx + (now.right - now.left) - client.right,
                    inside.cy + (now.bottom - now.top) - client.bottom};
    const LONG left = place ? place->left : (now.left + now.right - size.cx) / 2;
    const LONG top = place ? place->top : (now.top + now.bottom - size.cy) / 2;
    SetWindowPos(dialog, nullptr, left, top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(dialog, nullptr, TRUE);
    if (state.font)
        DeleteObject(state.font);
    state.font = font;
}

// What Windows 10 (1703 on) asks before it moves the dialog to a monitor of another DPI: the
// window's size there, so that the place it offers with WM_DPICHANGED fits our layout.
BOOL sizeAtDpi(HWND dialog, UINT dpi, SIZE &size)
{
    SIZE base;
    const HFONT font = dialogFont(dpi, base);
    if (!font)
        return FALSE;
    DeleteObject(font);
    // Asked only where Windows scales the frame too: the frame at that DPI.
    const SIZE inside = clientSize(base);
    size = windowSizeForClient(inside.cx, inside.cy,
                               static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)),
                               static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)), dpi);
    return TRUE;
}

// A list's labels, in its order.
template <std::size_t count>
std::vector<const char *> labelsOf(const Choice (&choices)[count])
{
    std::vector<const char *> labels;
    for (const Choice &choice : choices)
        labels.push_back(choice.label);
    return labels;
}

// The list's entries, and the one it shows.
template <class Labels>
void fillList(HWND dialog, int list, const Labels &labels, int shown)
{
    for (const char *label : labels)
        SendDlgItemMessageA(dialog, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
    SendDlgItemMessageA(dialog, list, CB_SETCURSEL, static_cast<WPARAM>(shown), 0);
}

INT_PTR CALLBACK settingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        auto &state = *reinterpret_cast<DialogState *>(lParam);
        const StartState &start = state.settings.start;
        fillList(dialog, kLayoutList, kLayoutLabels, start.layout);
        fillList(dialog, kSpeedList, labelsOf(kSpeeds), nearestSpeed(start.speed));
        fillList(dialog, kFrameRateList, labelsOf(kFrameRates),
                 nearestFrameRate(state.settings.cadence.frameRate));
        fillList(dialog, kBatteryList, kBatteryLabels,
                 static_cast<int>(state.settings.cadence.onBattery));
        for (const ControlBox &box : kControls)
            if (box.setting && shownBy(box, state.program))
                CheckDlgButton(dialog, box.id, start.*box.setting ? BST_CHECKED : BST_UNCHECKED);
        keepDialogScalingOurs(dialog);
        layOut(dialog, state, dpiAnswers().window(dialog), nullptr);
        return TRUE;  // the focus to the first control: the layout list
    }
    auto *known = reinterpret_cast<DialogState *>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!known)
        return FALSE;
    DialogState &state = *known;
    switch (message) {
    case kDpiChanged:
        // The new DPI in both words of wParam; lParam the place Windows offers on the monitor.
        layOut(dialog, state, LOWORD(wParam), reinterpret_cast<const RECT *>(lParam));
        return TRUE;
    case kDpiScaledSize:
        // A dialog's answer other than "handled" goes through DWLP_MSGRESULT: TRUE, the size
        // is ours.
        if (!sizeAtDpi(dialog, static_cast<UINT>(wParam), *reinterpret_cast<SIZE *>(lParam)))
            return FALSE;
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    switch (LOWORD(wParam)) {
    case IDOK: {
        StartState &start = state.settings.start;
        const LRESULT layout = SendDlgItemMessageA(dialog, kLayoutList, CB_GETCURSEL, 0, 0);
        start.layout = layout >= 0 && layout <= 7 ? static_cast<int>(layout) : 0;
        const LRESULT speed = SendDlgItemMessageA(dialog, kSpeedList, CB_GETCURSEL, 0, 0);
        if (speed >= 0 && speed < kSpeedCount)
            start.speed = kSpeeds[speed].value;
        const LRESULT rate = SendDlgItemMessageA(dialog, kFrameRateList, CB_GETCURSEL, 0, 0);
        if (rate >= 0 && rate < kFrameRateCount)
            state.settings.cadence.frameRate = static_cast<int>(kFrameRates[rate].value);
        const LRESULT battery = SendDlgItemMessageA(dialog, kBatteryList, CB_GETCURSEL, 0, 0);
        if (battery >= 0 && battery <= static_cast<LRESULT>(OnBattery::same))
            state.settings.cadence.onBattery = static_cast<OnBattery>(battery);
        for (const ControlBox &box : kControls)
            if (box.setting && shownBy(box, state.program))
                start.*box.setting = IsDlgButtonChecked(dialog, box.id) == BST_CHECKED;
        state.saved = writeSaverSettings(state.program, state.settings);
        if (!state.saved)
            saverLog(state.program, "the settings could not be stored under HKEY_CURRENT_USER\\" +
                                        saverSettingsKey(state.program));
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

bool runSaverDialog(const Program &program, HINSTANCE instance, HWND owner)
{
    DialogTemplate dialog(std::string(program.name) + " screen saver", kDialogWidth,
                          kDialogHeight);
    for (const ControlBox &box : kControls)
        if (shownBy(box, program))
            dialog.add(box);

    DialogState state{program, readSaverSettings(program), false, nullptr};
    const INT_PTR answer = DialogBoxIndirectParamA(instance, dialog.get(), owner,
                                                   settingsDialogProc,
                                                   reinterpret_cast<LPARAM>(&state));
    if (state.font)
        DeleteObject(state.font);  // its controls are gone
    if (answer == -1 || answer == 0) {
        saverLog(program, "cannot show the settings dialog: " + lastErrorText());
        return false;
    }
    return answer == IDCANCEL || state.saved;
}
