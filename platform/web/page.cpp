// The web platform's calls into the page's script (page.h). Module.page is the page's
// script's object; the program is built with Asyncify, so the calls that wait give the
// browser its turn and resume when the promise they wait for settles.
#include "platform/web/page.h"

#include <emscripten.h>

// clang-format off
EM_ASYNC_JS(void, waitForFrameInPage, (int afterFrame), {
    if (afterFrame)
        Module.page.frameDrawn();
    await Module.page.nextFrame();
    Module.page.frameStarts();
});

// One int is all the script hands back, so both sides travel in it: 1280 × 720 returns as 1280 *
// 65536 + 720 = 83886800.
EM_JS(int, fitCanvasInPage, (int width, int height, int fullScreen), {
    const size = Module.page.fitCanvas(width, height, fullScreen != 0);
    return size[0] * 65536 + size[1];
});

// A size at least one pixel wide packs to 65536 or more, which leaves 0 free to mean that nothing
// new is waiting.
EM_JS(int, takeCanvasSizeNow, (), {
    const size = Module.page.takeCanvasSize();
    return size ? size[0] * 65536 + size[1] : 0;
});

EM_JS(int, takeContextBackNow, (), {
    return Module.page.takeContextBack() ? 1 : 0;
});

EM_JS(int, takeKeyNow, (), {
    return Module.page.takeKey();
});

EM_JS(int, lineStatusNow, (), {
    return Module.page.lineStatus();
});

EM_ASYNC_JS(int, askInPageAsync, (const char *caption, const char *text), {
    return await Module.page.ask(UTF8ToString(caption), UTF8ToString(text));
});

EM_JS(void, tellInPageNow, (const char *caption, const char *text, int warning), {
    Module.page.tell(UTF8ToString(caption), UTF8ToString(text), warning != 0);
});

// The await binds before the ?:, so the settled answer is tested; the promise itself would count
// as true whatever the browser decided.
EM_ASYNC_JS(int, enterFullScreenAsync, (), {
    return await Module.page.enterFullScreen() ? 1 : 0;
});

EM_JS(void, leaveFullScreenNow, (), {
    Module.page.leaveFullScreen();
});

EM_JS(int, inFullScreenNow, (), {
    return Module.page.inFullScreen() ? 1 : 0;
});

EM_JS(int, offerDownloadNow, (const char *path), {
    const name = UTF8ToString(path);
    try {
        // Throws when the path cannot be read, which the catch turns into 0 for the caller.
        const bytes = FS.readFile(name);
        // Only after the bytes are held in their own array, as the file's contents are gone from
        // here on.
        FS.unlink(name);
        // The download gets the last part of the path alone: "a/b/c.png" is offered as "c.png".
        Module.page.download(name.split("/").pop(), bytes);
        return 1;
    } catch (error) {
        return 0;
    }
});

EM_JS(void, tellTheEndNow, (int exitCode), {
    Module.page.ended(exitCode);
});
// clang-format on

void waitForBrowserFrame(bool afterFrame)
{
    waitForFrameInPage(afterFrame ? 1 : 0);
}

bool askInPage(const char *caption, const char *text)
{
    return askInPageAsync(caption, text) != 0;
}

void tellInPage(const char *caption, const char *text, bool warning)
{
    tellInPageNow(caption, text, warning ? 1 : 0);
}

bool enterBrowserFullScreen()
{
    return enterFullScreenAsync() != 0;
}

void leaveBrowserFullScreen()
{
    leaveFullScreenNow();
}

bool inBrowserFullScreen()
{
    return inFullScreenNow() != 0;
}

namespace {

// A size from the page's script: width and height in one int, each below 65536.
void unpackSize(int packed, int &width, int &height)
{
    width = packed / 65536;
    height = packed % 65536;
}

} // namespace

void fitCanvas(bool fullScreen, int &width, int &height)
{
    // The sizes asked for are passed by value before unpackSize writes the results, so the same
    // two variables can serve as input and output.
    unpackSize(fitCanvasInPage(width, height, fullScreen ? 1 : 0), width, height);
}

bool takeCanvasSize(int &width, int &height)
{
    const int packed = takeCanvasSizeNow();
    // Nothing new: width and height keep what the caller had in them.
    if (packed == 0)
        return false;
    unpackSize(packed, width, height);
    return true;
}

bool takeContextBack()
{
    return takeContextBackNow() != 0;
}

WPARAM takeControlKey()
{
    return static_cast<WPARAM>(takeKeyNow());
}

int pageLineStatus()
{
    // Handed on as a number, not reduced to a bool, because 255 (unknown) must stay distinct from
    // 1 (mains).
    return lineStatusNow();
}

bool offerDownload(const char *path)
{
    return offerDownloadNow(path) != 0;
}

void tellPageTheEnd(int exitCode)
{
    tellTheEndNow(exitCode);
}
