// The program shell: the program's run and its loops, the OpenGL window, the window
// procedure. The same in both programs; each program's WinMain hands it its Program record.
#pragma once

#include "cadence.h"
#include "platform/win32.h"
#include "stage/frame_rate.h"
#include "stage/program.h"
#include "stage/start_state.h"
#include "stage/time_line.h"

#include <string>

class Kaleidoscope;
struct CommandLine;
struct StageCarry;

// The program's private message: F1 asks for the other display mode.
constexpr UINT WM_TOGGLEFULLSCREEN = WM_USER + 1;

// The title of every window the program opens.
constexpr LPCSTR kWindowTitle = "PepperCrumb";
// A window started windowed has a client area this much smaller than its nominal size in
// each direction (640 × 640 gives 632 × 576): room the window's frame once took.
constexpr int kWindowedClientInsetX = 8;
constexpr int kWindowedClientInsetY = 64;

// The module and the window class name, one per run.
struct AppInfo {
    HINSTANCE hInstance;
    LPCSTR className;  // "OpenGL"
};

// A screen: a window, its device and rendering contexts and its stage. The program's run has
// one, reused by every rebuild; a screen saver's has one per monitor.
struct GLWindow {
    Kaleidoscope *stage;  // draws into the window; null while none exists
    HWND hWnd;            // null while no window exists
    HDC hDC;              // the window's own device context, for its whole life
    HGLRC hRC;            // current on the program's thread while the window exists
    AppInfo *appInfo;
    LPCSTR title;         // kWindowTitle
    int width;            // nominal size in pixels: 1024 × 768 full screen, 640 × 640 windowed
    int height;
    int colorBits;        // 32: the full-screen mode's depth and the pixel format's colour bits
    int isFullScreen;     // the display mode is switched and the cursor hidden
    int isVisible;        // shown and not minimised: frames are drawn only then
    HWND parent;          // another program's window that this one fills (a screen saver's
                          // window or the root window), or null for a window of our own
    bool showsRate;       // --fps: each frame ends with the frames per second in a corner
    FrameRate rate;       // counted over the window's whole life, rebuilds included
    bool pauseShown;      // paused, its picture is on screen: nothing more is drawn
};

// Process-wide state of the loops.
extern int isProgramLooping;    // the outer loop builds another window while set
extern int createFullScreen;    // the mode of the next window: 1 full screen, 0 windowed
extern GLWindow *activeWindow;  // the one window record; reshapeGL reaches the stage by it

// The program's run (win_main.cpp), from its WinMain: the command line, then the screen it
// builds, draws and tears down, again after every F1. The result is the exit code.
int runShell(const Program &program, HINSTANCE instance);
// The run on a layer of the Wayland desktop, every output a screen (layer_run.cpp): 0 when a
// signal, the user's input (overlay) or the compositor ends it, 1 when it cannot start or the
// compositor is lost, with one line on the standard error stream.
int runLayers(const Program &program, const CommandLine &commandLine);
void terminateApplication(GLWindow &window);  // Escape, closing: the program ends
void toggleFullscreen(GLWindow &window);      // F1: posts WM_TOGGLEFULLSCREEN

// Screens (screens.cpp), the same for every run.
// A stage for the screen whose window and context were just made, current, sized to its real
// client area (which for a window is smaller than the nominal size the stage is built with),
// starting from start. screen: which of the run's screens it is (0 for the first monitor's),
// so that no two draw alike; carried: what the stage of the window this one replaces handed
// on, or null. Null when the stage or its scene cannot be allocated.
Kaleidoscope *buildStage(const Program &program, const GLWindow &window, const StartState &start,
                         int screen = 0, const StageCarry *carried = nullptr);
// Takes a screen down: its window and context, then its stage.
void closeScreen(GLWindow &window);
// Draws count screens until WM_QUIT: messages first (only messagesOf's, or every window's of
// the thread for null); whenever none waits and a frame is due by cadence (at most its frame
// rate, half of it or none on battery as it says, the power supply looked at every few
// seconds), one frame on every screen that has a stage, is visible, is not wholly covered by
// other windows and whose output asks for a frame (frameDue), each in its own context when
// there are several. With no frame to draw, it waits for a message. stillWanted, unless null,
// is asked before each round of frames, with the first screen: false ends the loop (a window
// drawn into that has gone).
void runScreens(GLWindow *screens, int count, HWND messagesOf, bool (*stillWanted)(GLWindow &),
                const Cadence &cadence);
void renderAndSwap(GLWindow &window);  // one frame (and the rate, if shown), then the swap
// The counter every stage's time runs on: the high-resolution one, or where the platform has
// none, the millisecond tick at 1000 a second.
CounterReading readCounter();

// The OpenGL window (gl_window.cpp).
bool registerWindowClass(const AppInfo &appInfo);
bool changeScreenResolution(int width, int height, int bitsPerPixel);
// Builds window, device context, pixel format and current context. On false every handle
// it made is released and the three handle fields are null.
bool createWindowGL(GLWindow &window);
bool destroyWindowGL(GLWindow &window);
// The window's device context, pixel format (32-bit colour, 16-bit depth, double buffered) and
// rendering context, made current. On false it gave back what it made; the window stays.
bool makeContextGL(GLWindow &window);
void reshapeGL(int width, int height);  // a new client size reaches the stage, if one exists

// Boxes (boxes.cpp). Each has no owner window. What they say on the standard error stream
// starts with the program's name, given once at the start of the run.
void nameInMessages(const char *programName);
// MessageBoxA. A box that cannot be shown (MessageBoxA answers 0) is written on the standard
// error stream instead, caption, text and the platform's reason, and answers 0.
int showBox(LPCSTR text, LPCSTR caption, UINT style);
// The "Error" box, with the exclamation icon.
void showError(LPCSTR text);
// A failure that ends the program: the "Error" box, and one line on the standard error stream
// with the reason (for a failed platform call, lastErrorText(), taken before the box is shown).
void reportFailure(LPCSTR text, const std::string &reason);
// From now on no box is shown: the program draws into another program's window, whose screen
// is not the user's to answer boxes on. What a box would say goes to the standard error stream
// (xscreensaver shows it).
void showNoBoxes();

// The window procedure and keys (window_proc.cpp).
LRESULT CALLBACK windowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The screen record of a window, which every procedure of ours keeps in the window: bound as
// WM_CREATE brings it (the creation's parameter), read back for every message after; null
// before.
GLWindow *screenOf(HWND hWnd, UINT message, LPARAM lParam);
