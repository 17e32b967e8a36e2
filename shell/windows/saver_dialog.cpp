// The screen saver's settings dialog: the layout it starts with, the mirrors, (discs) the glow
// and the light way of drawing, the same choices the program's xscreensaver settings offer. A Win32 dialog, its
// template built in memory so that both programs share it.
#include "shell/windows/saver.h"

#include "shell/windows/saver_settings.h"

#include "platform/last_error.h"

#include <string>
#include <vector>

namespace {

enum Control : WORD { kLayoutList = 100, kMirrorBox = 101, kGlowBox = 102, kLightBox = 103 };

// The predefined control classes, by atom.
enum ControlClass : WORD { kButton = 0x0080, kStatic = 0x0082, kComboBox = 0x0085 };

// The choices of the layout list, in the start state's numbers: entry 0 is any layout.
const char *const kLayoutLabels[] = {
    "Starts with any mirror layout", "Starts with 10 wedges", "Starts with 12 wedges",
    "Starts with 14 wedges",         "Starts with 16 wedges", "Starts with 18 wedges",
    "Starts with 20 wedges",         "Starts with 22 wedges",
};

// The check boxes, one a switch of the start state, in dialog units.
struct CheckBox {
    Control id;
    const char *label;
    bool StartState::*setting;
    bool glowToggleOnly;  // shown only by a program whose glow the user may switch
    short x, y, width;
};

const CheckBox kCheckBoxes[] = {
    {kMirrorBox, "Mirrors", &StartState::mirror, false, 60, 25, 60},
    {kGlowBox, "Glow", &StartState::glow, true, 125, 25, 60},
    {kLightBox, "Draw each wedge once (lighter)", &StartState::light, false, 60, 39, 133},
};

bool shownBy(const CheckBox &box, const Program &program)
{
    return !box.glowToggleOnly || program.hasGlowToggle;
}

// A dialog template (DLGTEMPLATE and its DLGITEMTEMPLATEs) in the words Windows reads: the
// header, then each control on a DWORD boundary; texts as UTF-16. Positions are dialog units.
class DialogTemplate {
public:
    DialogTemplate(const std::string &title, short width, short height)
    {
        addDword(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
        addDword(0);        // extended style
        words.push_back(0);  // the number of controls, counted by add()
        addBox(0, 0, width, height);
        words.push_back(0);  // no menu
        words.push_back(0);  // the standard dialog class
        addText(title);
        words.push_back(8);  // the font's size in points, and its name
        addText("MS Shell Dlg");
    }

    void add(ControlClass kind, WORD id, const char *text, DWORD style, short x, short y,
             short width, short height)
    {
        if (words.size() % 2)
            words.push_back(0);
        addDword(WS_CHILD | WS_VISIBLE | style);
        addDword(0);
        addBox(x, y, width, height);
        words.push_back(id);
        words.push_back(0xFFFF);
        words.push_back(kind);
        addText(text);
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
    StartState settings;
    bool saved;
};

INT_PTR CALLBACK settingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        const auto &state = *reinterpret_cast<const DialogState *>(lParam);
        for (const char *label : kLayoutLabels)
            SendDlgItemMessageA(dialog, kLayoutList, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(label));
        SendDlgItemMessageA(dialog, kLayoutList, CB_SETCURSEL, state.settings.layout, 0);
        for (const CheckBox &box : kCheckBoxes)
            if (shownBy(box, state.program))
                CheckDlgButton(dialog, box.id,
                               state.settings.*box.setting ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;  // the focus to the first control: the layout list
    }
    auto *known = reinterpret_cast<DialogState *>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (message != WM_COMMAND || !known)
        return FALSE;
    DialogState &state = *known;
    switch (LOWORD(wParam)) {
    case IDOK: {
        const LRESULT layout = SendDlgItemMessageA(dialog, kLayoutList, CB_GETCURSEL, 0, 0);
        state.settings.layout = layout >= 0 && layout <= 7 ? static_cast<int>(layout) : 0;
        for (const CheckBox &box : kCheckBoxes)
            if (shownBy(box, state.program))
                state.settings.*box.setting = IsDlgButtonChecked(dialog, box.id) == BST_CHECKED;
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
    DialogTemplate dialog(std::string(program.name) + " screen saver", 200, 78);
    dialog.add(kStatic, 0xFFFF, "Mirror layout:", SS_LEFT, 7, 9, 50, 8);
    dialog.add(kComboBox, kLayoutList, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 7,
               133, 120);
    for (const CheckBox &box : kCheckBoxes)
        if (shownBy(box, program))
            dialog.add(kButton, box.id, box.label, BS_AUTOCHECKBOX | WS_TABSTOP, box.x, box.y,
                       box.width, 10);
    dialog.add(kButton, IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 89, 57, 50, 14);
    dialog.add(kButton, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 143, 57, 50, 14);

    DialogState state{program, readSaverSettings(program), false};
    const INT_PTR answer = DialogBoxIndirectParamA(instance, dialog.get(), owner,
                                                   settingsDialogProc,
                                                   reinterpret_cast<LPARAM>(&state));
    if (answer == -1 || answer == 0) {
        saverLog(program, "cannot show the settings dialog: " + lastErrorText());
        return false;
    }
    return answer == IDCANCEL || state.saved;
}
