// The connection to the Wayland compositor: its globals (the compositor, the layer shell, the
// outputs and, for the overlay, the seat), EGL on its display, the termination signals, and
// the wait for whichever comes first.
#include "platform/linux/wayland/wayland.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// The newest versions whose requests and events this client knows.
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kLayerShellVersion = 4;
constexpr std::uint32_t kOutputVersion = 4;  // 2: the scale; 4: the name
// Output handles lie above every 32-bit X window id, so that no handle of another program's
// window is ever taken for one; each output gets the next, and none is given twice.
constexpr std::uintptr_t kFirstOutputHandle = std::uintptr_t(1) << 40;
static_assert(sizeof(std::uintptr_t) >= 8, "output handles need 64-bit pointers");

Connection theConnection;

void outputGeometry(void *, wl_output *, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, const char *, const char *, std::int32_t)
{
}

void outputMode(void *data, wl_output *, std::uint32_t flags, std::int32_t width,
                std::int32_t height, std::int32_t)
{
    Output &output = *static_cast<Output *>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        output.width = width;
        output.height = height;
    }
}

void outputDone(void *data, wl_output *)
{
    Output &output = *static_cast<Output *>(data);
    const bool rescaled = output.scale != output.pendingScale;
    output.scale = output.pendingScale;
    if (!output.announced) {
        output.announced = true;
        if (output.name.empty())  // before version 4 an output has no name of its own
            output.name = "wl_output-" + std::to_string(output.global);
        ++theConnection.outputsVersion;
    } else if (rescaled) {
        outputRescaled(output);
    }
}

void outputScale(void *data, wl_output *, std::int32_t factor)
{
    static_cast<Output *>(data)->pendingScale = factor > 0 ? factor : 1;
}

void outputName(void *data, wl_output *, const char *name)
{
    static_cast<Output *>(data)->name = name ? name : "";
}

void outputDescription(void *, wl_output *, const char *) {}

const wl_output_listener kOutputListener = {outputGeometry, outputMode,  outputDone,
                                            outputScale,    outputName,  outputDescription};

void addOutput(wl_registry *registry, std::uint32_t name, std::uint32_t version)
{
    Connection &c = theConnection;
    auto output = std::make_unique<Output>();
    output->global = name;
    output->handle = reinterpret_cast<HWND>(kFirstOutputHandle + c.handlesGiven++);
    output->proxy = static_cast<wl_output *>(
        wl_registry_bind(registry, name, &wl_output_interface, std::min(version, kOutputVersion)));
    wl_output_add_listener(output->proxy, &kOutputListener, output.get());
    c.outputs.push_back(std::move(output));
}

void dropOutput(Output &output)
{
    if (wl_output_get_version(output.proxy) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output.proxy);
    else
        wl_output_destroy(output.proxy);
}

void registryGlobal(void *, wl_registry *registry, std::uint32_t name, const char *interface,
                    std::uint32_t version)
{
    Connection &c = theConnection;
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !c.compositor) {
        c.compositor = static_cast<wl_compositor *>(wl_registry_bind(
            registry, name, &wl_compositor_interface, std::min(version, kCompositorVersion)));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && !c.layerShell) {
        c.layerShell = static_cast<zwlr_layer_shell_v1 *>(wl_registry_bind(
            registry, name, &zwlr_layer_shell_v1_interface, std::min(version, kLayerShellVersion)));
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && !c.viewporter) {
        c.viewporter = static_cast<wp_viewporter *>(
            wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0 &&
               !c.fractionalScales) {
        c.fractionalScales = static_cast<wp_fractional_scale_manager_v1 *>(
            wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
        addOutput(registry, name, version);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 &&
               c.layer == Layer::overlay) {
        bindSeat(registry, name, version);  // only the screen saver takes input
    }
}

void registryGlobalRemove(void *, wl_registry *, std::uint32_t name)
{
    Connection &c = theConnection;
    const auto found = std::find_if(c.outputs.begin(), c.outputs.end(),
                                    [name](const auto &output) { return output->global == name; });
    if (found == c.outputs.end())
        return;
    outputGone((*found)->handle);
    dropOutput(**found);
    const bool announced = (*found)->announced;
    c.outputs.erase(found);
    if (announced)
        ++c.outputsVersion;
}

const wl_registry_listener kRegistryListener = {registryGlobal, registryGlobalRemove};

// The display the environment names, as libwayland would look for it; false with why when
// there is none to look for, before libwayland says so in a line of its own.
bool displayNamed(std::string &why)
{
    const char *socket = std::getenv("WAYLAND_SOCKET");
    if (socket && *socket)
        return true;  // handed to us by the program that started us (a locker)
    const char *name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name) {
        why = "there is no Wayland display to draw on (WAYLAND_DISPLAY is not set)";
        return false;
    }
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (name[0] != '/' && (!runtime || !*runtime)) {
        why = std::string("the Wayland display ") + name +
              " cannot be opened: XDG_RUNTIME_DIR is not set";
        return false;
    }
    return true;
}

std::string displayName()
{
    const char *socket = std::getenv("WAYLAND_SOCKET");
    if (socket && *socket)
        return "on WAYLAND_SOCKET";
    return std::getenv("WAYLAND_DISPLAY");
}

// SIGTERM, SIGINT and SIGHUP come through a file the wait watches, blocked for every thread
// started from here on (EGL's among them), so that none ends the process in the middle of a
// frame. A SIGHUP the program was started to ignore (nohup) stays ignored.
int takeTerminationSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN)
        sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
}

bool startEgl(std::string &why)
{
    Connection &c = theConnection;
    c.egl = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, c.display, nullptr);
    EGLint major = 0, minor = 0;
    if (c.egl == EGL_NO_DISPLAY || !eglInitialize(c.egl, &major, &minor)) {
        why = "EGL cannot be started on the Wayland display";
        return false;
    }
    // The windows' one pixel format: 8 bits a colour, a 16-bit depth buffer (the stage
    // tests depth), desktop OpenGL.
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,   EGL_RED_SIZE,   8,
                                 EGL_GREEN_SIZE,   8,              EGL_BLUE_SIZE,
                                 8,                EGL_DEPTH_SIZE, 16,
                                 EGL_NONE};
    EGLint count = 0;
    if (!eglBindAPI(EGL_OPENGL_API) ||
        !eglChooseConfig(c.egl, attributes, &c.config, 1, &count) || count < 1) {
        why = "EGL offers no desktop OpenGL on the Wayland display";
        return false;
    }
    return true;
}

} // namespace

Connection &connection()
{
    return theConnection;
}

Output *outputOf(HWND handle)
{
    for (auto &output : theConnection.outputs)
        if (output->handle == handle && output->announced)
            return output.get();
    return nullptr;
}

bool loseConnection(const std::string &why)
{
    if (theConnection.lost.empty())
        theConnection.lost = why.empty() ? "the connection broke" : why;
    return false;
}

bool layerShellOffered()
{
    return true;
}

bool layerShellOpen()
{
    return theConnection.display != nullptr;
}

bool openLayerShell(Layer layer, std::string &why)
{
    Connection &c = theConnection;
    if (c.display)
        return true;
    if (!displayNamed(why))
        return false;
    c.layer = layer;
    c.signals = takeTerminationSignals();
    c.display = wl_display_connect(nullptr);
    if (!c.display) {
        why = "the Wayland display " + displayName() + " cannot be opened: " + std::strerror(errno);
        return false;
    }
    c.registry = wl_display_get_registry(c.display);
    wl_registry_add_listener(c.registry, &kRegistryListener, nullptr);
    // The globals, then each output's name and scale.
    if (wl_display_roundtrip(c.display) < 0 || wl_display_roundtrip(c.display) < 0) {
        why = "the Wayland compositor " + displayName() + " broke the connection";
        closeLayerShell();
        return false;
    }
    if (!c.compositor || !c.layerShell) {
        why = "the Wayland compositor " + displayName() + " has no layer shell";
        closeLayerShell();
        return false;
    }
    if (!startEgl(why)) {
        closeLayerShell();
        return false;
    }
    return true;
}

std::vector<LayerOutput> layerOutputs()
{
    std::vector<LayerOutput> outputs;
    for (const auto &output : theConnection.outputs)
        if (output->announced)
            outputs.push_back({output->handle, output->name});
    return outputs;
}

unsigned layerOutputsVersion()
{
    return theConnection.outputsVersion;
}

bool layerShellLost(std::string &why)
{
    why = theConnection.lost;
    return !why.empty();
}

bool pumpLayerShell(int timeoutMs)
{
    Connection &c = theConnection;
    if (!c.display || !c.lost.empty())
        return false;
    while (wl_display_prepare_read(c.display) != 0)
        if (wl_display_dispatch_pending(c.display) < 0)
            return loseConnection(std::strerror(errno));
    // What we asked for goes out before we sleep; a full socket drains as the compositor reads.
    if (wl_display_flush(c.display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(c.display);
        return loseConnection(std::strerror(errno));
    }
    pollfd watched[2] = {{wl_display_get_fd(c.display), POLLIN, 0}, {c.signals, POLLIN, 0}};
    const int ready = poll(watched, c.signals >= 0 ? 2 : 1, timeoutMs);
    if (ready > 0 && watched[0].revents != 0) {
        if (wl_display_read_events(c.display) < 0)
            return loseConnection(std::strerror(errno));
    } else {
        wl_display_cancel_read(c.display);
    }
    if (wl_display_dispatch_pending(c.display) < 0)
        return loseConnection(std::strerror(errno));
    if (ready > 0 && c.signals >= 0 && (watched[1].revents & POLLIN)) {
        signalfd_siginfo signal;
        while (read(c.signals, &signal, sizeof signal) == sizeof signal)
            PostMessageA(nullptr, WM_QUIT, 0, 0);
    }
    return ready >= 0 || errno == EINTR;
}

void closeLayerShell()
{
    Connection &c = theConnection;
    if (!c.display)
        return;
    releaseSeat();
    for (auto &output : c.outputs)
        dropOutput(*output);
    c.outputs.clear();
    if (c.layerShell && zwlr_layer_shell_v1_get_version(c.layerShell) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
        zwlr_layer_shell_v1_destroy(c.layerShell);
    else if (c.layerShell)
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(c.layerShell));
    if (c.fractionalScales)
        wp_fractional_scale_manager_v1_destroy(c.fractionalScales);
    if (c.viewporter)
        wp_viewporter_destroy(c.viewporter);
    if (c.compositor)
        wl_compositor_destroy(c.compositor);
    wl_registry_destroy(c.registry);
    if (c.egl != EGL_NO_DISPLAY)
        eglTerminate(c.egl);
    wl_display_disconnect(c.display);
    if (c.signals >= 0)
        close(c.signals);
    const unsigned version = c.outputsVersion;
    c = Connection{};
    c.outputsVersion = version + 1;
}
