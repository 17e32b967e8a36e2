// Test seam: makes one platform operation fail as Win32's would, and counts what is open and
// what reached DefWindowProcA, so that tests can drive the shell down its failure paths, see
// that it released everything, and tell a message it handled from one it passed on.
#pragma once

enum class PlatformFault {
    none,
    registerClass,      // RegisterClassExA returns 0
    createWindow,       // CreateWindowExA returns null
    getDC,              // GetDC returns null
    choosePixelFormat,  // ChoosePixelFormat returns 0
    setPixelFormat,     // SetPixelFormat returns FALSE
    createContext,      // wglCreateContext returns null
    makeCurrent,        // wglMakeCurrent with a context returns FALSE
    messageBox,         // MessageBoxA shows no box and returns 0
};

// From now on the operation fails, every time.
void injectPlatformFault(PlatformFault fault);
// Whether the operation is to fail; when it is, the reason it gives (lastErrorText) says so.
bool faultInjected(PlatformFault fault);

struct OpenHandles {
    int windowClasses;
    int windows;
    int glContexts;
    int xConnections;  // the layer's own, for questions about other programs' windows
};
OpenHandles openHandles();

// How many messages have reached DefWindowProcA so far.
long defaultProcessingCount();
