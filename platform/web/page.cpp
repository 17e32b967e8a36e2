// The web platform's calls into the page's script (page.h). Module.page is the page's
// script's object; the program is built with Asyncify, so the calls that wait give the
// browser its turn and resume when the promise they wait for settles.
#include "platform/web/page.h"

#include <emscripten.h>

// clang-format off
EM_ASYNC_JS(void, waitForFrameInPage, (), {
    Module.page.frameDrawn();
    await new Promise(resume => requestAnimationFrame(() => resume()));
    Module.page.frameStarts();
});

EM_ASYNC_JS(int, askInPageAsync, (const char *caption, const char *text), {
    return await Module.page.ask(UTF8ToString(caption), UTF8ToString(text));
});

EM_JS(void, tellInPageNow, (const char *caption, const char *text, int warning), {
    Module.page.tell(UTF8ToString(caption), UTF8ToString(text), warning != 0);
});

EM_ASYNC_JS(int, enterFullScreenAsync, (), {
    return await Module.page.enterFullScreen() ? 1 : 0;
});

EM_JS(void, leaveFullScreenNow, (), {
    Module.page.leaveFullScreen();
});

EM_JS(int, inFullScreenNow, (), {
    return Module.page.inFullScreen() ? 1 : 0;
});

EM_JS(int, fullScreenWidth, (), { return Module.page.fullScreenSize()[0]; });
EM_JS(int, fullScreenHeight, (), { return Module.page.fullScreenSize()[1]; });

EM_JS(int, offerDownloadNow, (const char *path), {
    const name = UTF8ToString(path);
    try {
        const bytes = FS.readFile(name);
        FS.unlink(name);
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

void waitForBrowserFrame()
{
    waitForFrameInPage();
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

void browserFullScreenSize(int &width, int &height)
{
    width = fullScreenWidth();
    height = fullScreenHeight();
}

bool offerDownload(const char *path)
{
    return offerDownloadNow(path) != 0;
}

void tellPageTheEnd(int exitCode)
{
    tellTheEndNow(exitCode);
}
