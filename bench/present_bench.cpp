// Presenting one frame through the SDL host, against a plain texture upload and present of the same size.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "document/document.h"
#include "session/editor_state.h"
#include "editing/viewport.h"
#include "graphics/graph.h"
#include "hosts/host_sdl.h"
#include "session/mouse_wrapper.h"
#include "machine/vga.h"
#include "ratio_report.h"
#include "worst_case.h"
#include "machine/machine.h"

namespace {

// Without a display the benchmark runs on SDL's dummy video driver, which the host accepts when asked.
void ChooseVideoDriver()
{
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("SDL_VIDEODRIVER") == nullptr)
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
}

// The SDL host in graphics mode, showing the heaviest page with the pointer over it.
bool StartHost()
{
    static bool started = false;
    static bool ready = false;
    if (started)
        return ready;
    started = true;
    ChooseVideoDriver();
    SdlHostInstall();
    int16_t driver = VgaDriver, mode = VgaHi;
    InitGraph(driver, mode, "");
    if (driver != VgaDriver)
        return false;
    MouseReset();
    FillWorstFont();
    FillFullLines(1, ViewRows, true, true, true);
    RedrawPage();
    MouseShow();
    ready = true;
    return true;
}

void BM_SdlHostPresent(benchmark::State& state)
{
    if (!StartHost()) {
        state.SkipWithError("the SDL host could not open its window");
        return;
    }
    for (auto _ : state) {
        Machine().Vga.Changed = true;
        SdlHostPresentNow();
    }
}
BENCHMARK(BM_SdlHostPresent)->Unit(benchmark::kMicrosecond);

// A window of its own with a streaming texture, filled from a ready ARGB picture each frame.
struct PlainWindow {
    SDL_Window* Window = nullptr;       // 640 x 480
    SDL_Renderer* Renderer = nullptr;   // accelerated if there is one, as the host asks
    SDL_Texture* Texture = nullptr;     // 640 x 480 ARGB8888, streaming
    std::vector<uint32_t> Picture;      // the frame to upload, 640 x 480 ARGB
};

bool OpenPlainWindow(PlainWindow& plain)
{
    ChooseVideoDriver();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    plain.Window =
        SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth, ScreenHeight, 0);
    if (plain.Window == nullptr)
        return false;
    plain.Renderer = SDL_CreateRenderer(plain.Window, -1, SDL_RENDERER_ACCELERATED);
    if (plain.Renderer == nullptr)
        plain.Renderer = SDL_CreateRenderer(plain.Window, -1, SDL_RENDERER_SOFTWARE);
    if (plain.Renderer == nullptr)
        return false;
    plain.Texture = SDL_CreateTexture(plain.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      ScreenWidth, ScreenHeight);
    plain.Picture.assign(size_t(ScreenWidth) * ScreenHeight, 0xFFAAAAAA);
    return plain.Texture != nullptr;
}

void ClosePlainWindow(PlainWindow& plain)
{
    if (plain.Texture)
        SDL_DestroyTexture(plain.Texture);
    if (plain.Renderer)
        SDL_DestroyRenderer(plain.Renderer);
    if (plain.Window)
        SDL_DestroyWindow(plain.Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_FloorUploadAndPresent(benchmark::State& state)
{
    PlainWindow plain;
    if (!OpenPlainWindow(plain)) {
        state.SkipWithError(SDL_GetError());
        ClosePlainWindow(plain);
        return;
    }
    for (auto _ : state) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(plain.Texture, nullptr, &pixels, &pitch) != 0) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        for (int y = 0; y < ScreenHeight; ++y)
            std::memcpy(static_cast<uint8_t*>(pixels) + y * pitch, &plain.Picture[size_t(y) * ScreenWidth],
                        ScreenWidth * sizeof(uint32_t));
        SDL_UnlockTexture(plain.Texture);
        SDL_RenderClear(plain.Renderer);
        SDL_RenderCopy(plain.Renderer, plain.Texture, nullptr, nullptr);
        SDL_RenderPresent(plain.Renderer);
    }
    ClosePlainWindow(plain);
}
BENCHMARK(BM_FloorUploadAndPresent)->Unit(benchmark::kMicrosecond);

const bool Registered = AddRatio("present one frame (SDL host)", "BM_SdlHostPresent", "BM_FloorUploadAndPresent", 0, 0);

}   // namespace
