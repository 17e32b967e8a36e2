// Message boxes, on SDL's. SDL shows a box from a child process of ours and waits for it; two
// things make that child ours to look after:
// - a termination signal (SIGTERM, SIGINT) while a box is up ends the box's process and then
//   the program, with 0, as it ends a program whose window is up; SDL's own handlers would
//   only note the signal for a queue nobody reads until the box is answered;
// - the box's process dies with the program, however the program ends (SIGKILL included),
//   so no box is ever left on the screen without a program behind it.
#include "platform/sdl/faults.h"
#include "platform/sdl/window_records.h"

#include <SDL.h>

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <initializer_list>
#include <cstdlib>
#include <new>

namespace {

// One page shared with the processes forked while a box is up: the box's process says who it
// is, the program says whether a signal came. Each writes its own word first and reads the
// other's after, so a signal that comes as the box's process is being made is seen by one of
// the two.
struct BoxProcess {
    std::atomic<int> pid;          // the box's process, 0 until it has started
    std::atomic<int> interrupted;  // the signal that came while the box was up, or 0
};
static_assert(std::atomic<int>::is_always_lock_free, "atomics shared between processes");

BoxProcess *boxProcess = nullptr;
bool showing = false;  // a box is up (copied into the child as fork makes it)
pid_t programPid = 0;
pthread_t showingThread;

// In every child forked while a box is up by the thread that shows it (SDL's box process, and
// SDL's fallback that runs zenity): it dies with the program, and takes signals as any
// process does. Only calls that are safe between fork and exec.
void adoptBoxProcess()
{
    if (!showing || !pthread_equal(pthread_self(), showingThread))
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != programPid)  // the program went before the line above
        _exit(128 + SIGKILL);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &byDefault, nullptr);
    boxProcess->pid.store(getpid());
    if (const int signal = boxProcess->interrupted.load())
        _exit(128 + signal);
}

// While a box is up: notes the signal and ends the box's process, so that SDL's wait for it
// returns. Only what is safe in a signal handler.
extern "C" void interruptBox(int signal)
{
    int none = 0;
    boxProcess->interrupted.compare_exchange_strong(none, signal);
    if (const int pid = boxProcess->pid.load(); pid > 0)
        kill(pid, SIGKILL);
}

bool prepareBoxProcesses()
{
    static const bool prepared = [] {
        void *page = mmap(nullptr, sizeof(BoxProcess), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED)
            return false;
        boxProcess = new (page) BoxProcess{};
        return pthread_atfork(nullptr, nullptr, adoptBoxProcess) == 0;
    }();
    return prepared;
}

// SDL's box, looked after as above. SDL's result; interruptedBy gets the signal that ended
// the box, or 0.
int showSdlBox(const SDL_MessageBoxData &box, int &answer, int &interruptedBy)
{
    if (!prepareBoxProcesses())
        return SDL_ShowMessageBox(&box, &answer);
    boxProcess->pid.store(0);
    boxProcess->interrupted.store(0);
    programPid = getpid();
    showingThread = pthread_self();

    const int signals[] = {SIGTERM, SIGINT};
    struct sigaction before[2];
    bool replaced[2] = {false, false};
    struct sigaction interrupting {};
    interrupting.sa_handler = interruptBox;
    sigemptyset(&interrupting.sa_mask);
    for (int signal : signals)
        sigaddset(&interrupting.sa_mask, signal);
    interrupting.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) {
        sigaction(signals[i], nullptr, &before[i]);
        if (before[i].sa_handler == SIG_IGN)  // ignored by the one who started us: stays so
            continue;
        sigaction(signals[i], &interrupting, nullptr);
        replaced[i] = true;
    }
    showing = true;
    const int result = SDL_ShowMessageBox(&box, &answer);
    showing = false;
    boxProcess->pid.store(0);  // reaped by SDL: its number may be another's soon
    for (int i = 0; i < 2; ++i)
        if (replaced[i])
            sigaction(signals[i], &before[i], nullptr);
    interruptedBy = boxProcess->interrupted.load();
    return result;
}

} // namespace

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    openDisplay();
    static const SDL_MessageBoxButtonData yesNo[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
    };
    static const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"},
    };
    const bool askYesNo = (type & 0x0f) == MB_YESNO;
    const UINT icon = type & 0xf0;

    SDL_MessageBoxData box{};
    box.flags = (icon == MB_ICONEXCLAMATION ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION) |
                SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = caption;
    box.message = text;
    box.numbuttons = askYesNo ? 2 : 1;
    box.buttons = askYesNo ? yesNo : ok;
    if (faultInjected(PlatformFault::messageBox))
        return 0;
    int answer = 0, interruptedBy = 0;
    const int result = showSdlBox(box, answer, interruptedBy);
    if (interruptedBy)
        std::exit(0);  // the program's end on a signal; SDL_Quit, at exit, gives the display back
    if (result != 0)
        return 0;
    // Closing the box without a button answers as Escape does.
    return answer >= 0 ? answer : (askYesNo ? IDNO : IDOK);
}
