// A stand-in for the Windows programs that start a screen saver with one of their windows:
// the Screen Saver Settings dialog (whose little screen is a preview's parent, and which owns
// the saver's settings dialog). Windows only; the tests drive it under Wine.
//
//   saver_host WIDTH HEIGHT SAVER ARGUMENT...
// makes a window with a client area of WIDTH × HEIGHT, starts SAVER with the arguments, each
// "{}" in them replaced by the window's handle in decimal and each "{desktop}" by the desktop
// window's, and prints "window HANDLE". Then it
// takes commands on its standard input, one a line, and answers each on its standard output:
//   children          "children N", then "child WIDTH HEIGHT" for each child window's client
//   resize W H        the client area becomes W × H; "resized"
//   owner TITLE       "owner yes" when a top-level window titled TITLE is owned by ours,
//                     "owner no" when another owns it, "owner none" when there is none
//   destroy           destroys the window; "destroyed"
//   wait              waits up to a minute for the saver: "exit CODE" or "running"
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr UINT WM_COMMAND_LINE = WM_APP + 1;  // lParam: a std::string from the reader thread

HWND host = nullptr;
HANDLE saver = nullptr;

void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The client sizes of the window's children, read in one pass: what is said is one moment's.
struct Children {
    int count = 0;
    std::string sizes;
};

BOOL CALLBACK addChild(HWND child, LPARAM children)
{
    RECT client{};
    GetClientRect(child, &client);
    auto &found = *reinterpret_cast<Children *>(children);
    ++found.count;
    found.sizes += "\nchild " + std::to_string(client.right) + " " + std::to_string(client.bottom);
    return TRUE;
}

void setClientSize(HWND window, int width, int height)
{
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void runCommand(const std::string &line)
{
    if (line == "children") {
        Children children;
        if (host)
            EnumChildWindows(host, addChild, reinterpret_cast<LPARAM>(&children));
        say("children " + std::to_string(children.count) + children.sizes);
    } else if (line.rfind("resize ", 0) == 0) {
        int width = 0, height = 0;
        std::sscanf(line.c_str() + 7, "%d %d", &width, &height);
        setClientSize(host, width, height);
        say("resized");
    } else if (line.rfind("owner ", 0) == 0) {
        const HWND window = FindWindowA(nullptr, line.c_str() + 6);
        say(!window ? "owner none" : GetWindow(window, GW_OWNER) == host ? "owner yes" : "owner no");
    } else if (line == "destroy") {
        DestroyWindow(host);
        host = nullptr;
        say("destroyed");
    } else if (line == "wait") {
        // Pumps the messages meanwhile: a dialog the saver shows may ask things of our window.
        const DWORD start = GetTickCount();
        DWORD code = 0;
        while (MsgWaitForMultipleObjects(1, &saver, FALSE, 1000, QS_ALLINPUT) != WAIT_OBJECT_0 &&
               GetTickCount() - start < 60000) {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
        if (WaitForSingleObject(saver, 0) == WAIT_OBJECT_0 && GetExitCodeProcess(saver, &code))
            say("exit " + std::to_string(code));
        else
            say("running");
    } else {
        say("unknown command");
    }
}

// Reads the standard input line by line and hands each line to the window's thread.
DWORD WINAPI readCommands(LPVOID thread)
{
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
        auto *line = new std::string(buffer);
        while (!line->empty() && (line->back() == '\n' || line->back() == '\r'))
            line->pop_back();
        PostThreadMessageA(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(thread)),
                           WM_COMMAND_LINE, 0, reinterpret_cast<LPARAM>(line));
    }
    PostThreadMessageA(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(thread)), WM_QUIT, 0, 0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: saver_host WIDTH HEIGHT SAVER ARGUMENT...\n");
        return 2;
    }
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = "SaverHost";
    RegisterClassA(&windowClass);
    host = CreateWindowExA(0, "SaverHost", "saver host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                           0, 0, 100, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
    setClientSize(host, std::atoi(argv[1]), std::atoi(argv[2]));
    ShowWindow(host, SW_SHOWNORMAL);

    const std::string handle = std::to_string(reinterpret_cast<std::uintptr_t>(host));
    const std::string desktop = std::to_string(reinterpret_cast<std::uintptr_t>(GetDesktopWindow()));
    std::string commandLine = std::string("\"") + argv[3] + "\"";
    for (int i = 4; i < argc; ++i) {
        std::string argument = argv[i];
        for (std::size_t at; (at = argument.find("{}")) != std::string::npos;)
            argument.replace(at, 2, handle);
        for (std::size_t at; (at = argument.find("{desktop}")) != std::string::npos;)
            argument.replace(at, 9, desktop);
        commandLine += " " + argument;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "saver_host: cannot start %s (%lu)\n", argv[3], GetLastError());
        return 1;
    }
    saver = process.hProcess;
    CloseHandle(process.hThread);
    say("window " + handle);

    CreateThread(nullptr, 0, readCommands,
                 reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(GetCurrentThreadId())), 0,
                 nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (!message.hwnd && message.message == WM_COMMAND_LINE) {
            auto *line = reinterpret_cast<std::string *>(message.lParam);
            runCommand(*line);
            delete line;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (WaitForSingleObject(saver, 0) == WAIT_TIMEOUT)
        TerminateProcess(saver, 1);
    return 0;
}
