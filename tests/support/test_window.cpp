/*
 * Opens a window with a current OpenGL context and turns what it shows into Frames, which can be
 * saved as PNG files. Construction goes from video start through window class, window and pixel
 * format to the context, and throws at the first of the checked steps that fails; the destructor
 * takes the same things down in reverse. read takes pixels from OpenGL's own buffers, while
 * grabFromScreen asks the X server through a separate program. Both deliver rows bottom first, so
 * their frames can be compared directly.
 */
#include "test_window.h"

#ifndef _WIN32
#include "platform/sdl/window_records.h"

#include <SDL.h>
#include <SDL_syswm.h>
#endif
#include <GL/gl.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

#ifdef _WIN32
void startTestVideo()
{
    // Windows' own windows need nothing started.
}
#else
void startTestVideo()
{
    // Has to be set before the first SDL_InitSubSystem, because SDL chooses its video driver
    // there.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // A busy test server may turn a client away for a while: tried again for half a minute.
    const Uint64 giveUp = SDL_GetTicks64() + 30000;
    while (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // The deadline is looked at only after a failed try, so at least one try is made, and
        // SDL_GetError still tells of that last failure.
        if (SDL_GetTicks64() > giveUp)
            throw std::runtime_error(std::string("SDL video on X: ") + SDL_GetError());
        SDL_Delay(200);
    }
}

#endif

TestWindow::TestWindow(int width, int height) : width(width), height(height)
{
    startTestVideo();
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = testWindowProc;
    windowClass.lpszClassName = "TestWindow";
    RegisterClassExA(&windowClass);  // once per process; later calls find it registered

    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    request.cDepthBits = 16;
    hWnd = CreateWindowExA(0, "TestWindow", "test", WS_POPUP, 0, 0, width, height, nullptr,
                           nullptr, nullptr, nullptr);
    hDC = hWnd ? GetDC(hWnd) : nullptr;
    if (!hDC || !SetPixelFormat(hDC, ChoosePixelFormat(hDC, &request), &request))
        throw std::runtime_error("test window: no window or pixel format");
    // The context is made for the pixel format the device context has by now, so SetPixelFormat
    // must come first.
    hRC = wglCreateContext(hDC);
    if (!hRC || !wglMakeCurrent(hDC, hRC))
        throw std::runtime_error("test window: no OpenGL context");
    ShowWindow(hWnd, SW_SHOWNORMAL);
    pinGLDriver();
}

TestWindow::~TestWindow()
{
    // The context is released from the thread before it is deleted, and deleted while its window
    // still exists.
    wglMakeCurrent(hDC, nullptr);
    wglDeleteContext(hRC);
    DestroyWindow(hWnd);
    // Comes after DestroyWindow, because Windows refuses to unregister a class that still has a
    // window. The next TestWindow registers the name again.
    UnregisterClassA("TestWindow", nullptr);
#ifndef _WIN32
    // Pairs with the startTestVideo of the constructor. SDL counts starts and stops, so video
    // stays up while another TestWindow lives.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
#endif
}

Frame TestWindow::read(unsigned int buffer) const
{
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.rgb.resize(std::size_t(width) * height * 3);
    glFinish();
    glReadBuffer(buffer);
    // Rows must be packed without gaps to fit rgb. OpenGL's default alignment of 4 would pad a row
    // 5 pixels wide from 15 to 16 bytes and write past the end of the vector. The setting stays in
    // the context after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
    return frame;
}

void TestWindow::swap() const
{
    SwapBuffers(hDC);
}

#ifndef _WIN32
void TestWindow::moveToBottomRightCorner() const
{
    int screenWidth = 0, screenHeight = 0;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) {
        screenWidth = mode.w;
        screenHeight = mode.h;
    }
    // On a 1920 × 1080 screen a 256 × 256 window goes to (1664, 824), its far corner touching the
    // screen's.
    SDL_SetWindowPosition(hWnd->sdl, screenWidth - width, screenHeight - height);
}

Frame TestWindow::grabFromScreen() const
{
    SDL_SysWMinfo info;
    // SDL reads the version already in info to know which layout of the structure the caller was
    // built with, so it is filled in before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(hWnd->sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        throw std::runtime_error("not an X11 window");
    // Everything this connection asked for (the window, its place, its mapping, the swapped
    // frame) is done by the server before xwd asks for the picture through its own connection.
    XSync(info.info.x11.display, False);
    const std::string command = "xwd -silent -id " + std::to_string(info.info.x11.window);
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run xwd");
    std::vector<std::uint8_t> dump;
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        dump.insert(dump.end(), buffer, buffer + n);
    // pclose waits for xwd to end and returns its status, which tells a finished dump from one
    // that broke off.
    const int status = pclose(pipe);
    if (status != 0 || dump.size() < 25 * 4)  // the header alone has 25 fields
        throw std::runtime_error("xwd gave no picture (status " + std::to_string(status) + ", " +
                                 std::to_string(dump.size()) + " bytes)");

    // An xwd dump: a big-endian header, a colour map, then 32-bit pixels, top row first.
    auto field = [&](int index) {
        const std::uint8_t *p = &dump.at(index * 4);
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    const std::uint32_t headerSize = field(0), imageWidth = field(4), imageHeight = field(5);
    const std::uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
    const std::uint32_t masks[3] = {field(14), field(15), field(16)}, colours = field(19);
    if (bitsPerPixel != 32)
        throw std::runtime_error("xwd: not 32 bits per pixel");
    Frame frame;
    frame.width = static_cast<int>(imageWidth);
    frame.height = static_cast<int>(imageHeight);
    frame.rgb.resize(std::size_t(frame.width) * frame.height * 3);
    // The pixels follow the colour map, whose entries take 12 bytes each: a header of 104 bytes
    // and 256 colours put them at 104 + 3072 = 3176. The header's own size field is used because
    // the window's name makes it longer than its fixed fields.
    const std::size_t start = headerSize + colours * 12;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            // Rows are stepped by bytesPerLine, not by width × 4, as the server may pad them.
            const std::uint8_t *p = &dump.at(start + std::size_t(y) * bytesPerLine + x * 4);
            const std::uint32_t value = byteOrder == 0
                ? std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24
                : std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[0]) << 24;
            // Frames keep OpenGL's order, bottom row first.
            std::uint8_t *out = &frame.rgb[(std::size_t(frame.height - 1 - y) * frame.width + x) * 3];
            // The mask picks a channel and its count of trailing zeros moves it down: 0x123456
            // with mask 0xFF0000 gives 0x120000, shifted by 16 to 0x12. The cast keeps eight bits,
            // so masks are taken to be that wide.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>((value & masks[c]) >> __builtin_ctz(masks[c]));
        }
    return frame;
}

#endif

void Frame::savePng(const std::string &path) const
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to here with a nonzero value. The writing is then
    // skipped and the cleanup below still runs, so the file is closed either way.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // The frame's last row is the top of the picture, which PNG wants first.
        for (int y = height - 1; y >= 0; --y)
            png_write_row(png, const_cast<png_bytep>(at(0, y)));
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// The name comes without its extension. The folder must already exist: savePng returns quietly
// when it cannot open the file, so a missing folder gives no picture and no failed test.
void keepPicture(const Frame &frame, const std::string &name)
{
    if (const char *folder = std::getenv("KALEIDOSCOPE_TEST_PICTURES"))
        frame.savePng(std::string(folder) + "/" + name + ".png");
}
