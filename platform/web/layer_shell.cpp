// The layer shell, in a browser: there is none. A page is the only place the kaleidoscope is
// drawn in, so no output is ever announced and no window is ever a layer surface.
#include "platform/sdl/layer_surfaces.h"

bool layerShellOffered()
{
    return false;
}

bool openLayerShell(Layer, std::string &why)
{
    why = "a browser has no Wayland layer shell";
    return false;
}

std::vector<LayerOutput> layerOutputs()
{
    return {};
}

unsigned layerOutputsVersion()
{
    return 0;
}

bool layerShellLost(std::string &)
{
    return false;
}

bool frameDue(HDC)
{
    return true;
}

void closeLayerShell() {}

bool layerShellOpen()
{
    return false;
}

bool isLayerOutput(HWND)
{
    return false;
}

void layerOutputSize(HWND, int &width, int &height)
{
    width = height = 0;
}

LayerSurface *createLayerSurface(HWND)
{
    return nullptr;
}

void attachLayerWindow(LayerSurface *, HWND) {}

void destroyLayerSurface(LayerSurface *) {}

void layerSurfaceSize(const LayerSurface *, int &width, int &height)
{
    width = height = 0;
}

bool layerSurfaceFrameDue(const LayerSurface *)
{
    return true;
}

LayerContext *createLayerContext()
{
    return nullptr;
}

void deleteLayerContext(LayerContext *) {}

bool makeLayerCurrent(LayerSurface *, LayerContext *)
{
    return false;
}

bool swapLayerSurface(LayerSurface *)
{
    return false;
}

bool pumpLayerShell(int)
{
    return false;
}
