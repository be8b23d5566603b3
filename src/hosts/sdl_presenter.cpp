// The SDL host's presenter: the emulated screen as a streaming texture, rows converted only when
// they changed, the selection and the pointer drawn over it as rectangles, presents paced to the
// frame interval.
#include "hosts/sdl_presenter.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "machine/frame.h"
#include "machine/mouse.h"
#include "machine/overlay.h"
#include "machine/pointer_shape.h"
#include "machine/vga.h"

namespace {

constexpr uint64_t FrameIntervalUs = 1000000 / 60;   // at most 60 presents a second

struct PresenterState {
    SDL_Renderer* Renderer = nullptr;   // the window's renderer, while the window is open
    SDL_Texture* Texture = nullptr;     // 640 x 480 ARGB8888 copy of the emulated screen
    bool Exposed = false;               // the window needs repainting whatever changed
    uint64_t LastPresentUs = 0;         // time of the latest present, microseconds
    bool DrawnPointer = false;          // the pointer was visible in the latest present
    int16_t DrawnX = 0, DrawnY = 0;     // where it was drawn, screen pixels
    uint32_t DrawnOverlay = 0;          // the overlay's version in the latest present
};

PresenterState Shown;

bool OverlayChanged()
{
    return Shown.DrawnOverlay != OverlayVersion();
}

// Tints the overlay's boxes over the picture, blended as the overlay's colour says.
void DrawOverlay()
{
    const std::vector<OverlayBox>& boxes = Overlay();
    if (boxes.empty())
        return;
    std::vector<SDL_Rect> rects;
    for (const OverlayBox& box : boxes)
        rects.push_back(SDL_Rect{box.X1, box.Y1, box.X2 - box.X1 + 1, box.Y2 - box.Y1 + 1});
    SDL_SetRenderDrawBlendMode(Shown.Renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(Shown.Renderer, (OverlayRgb >> 16) & 0xFF, (OverlayRgb >> 8) & 0xFF, OverlayRgb & 0xFF,
                           OverlayAlpha);
    SDL_RenderFillRects(Shown.Renderer, rects.data(), static_cast<int>(rects.size()));
    SDL_SetRenderDrawBlendMode(Shown.Renderer, SDL_BLENDMODE_NONE);
}

bool PointerChanged()
{
    bool visible = MousePointerVisible();
    if (visible != Shown.DrawnPointer)
        return true;
    const PointerPosition pointer = MousePointerPosition();
    return visible && (pointer.X != Shown.DrawnX || pointer.Y != Shown.DrawnY);
}

// Converts and uploads the rows of video memory that changed since the last upload; returns
// whether any did.
bool UploadChangedRows()
{
    RowRun runs[MaxRowRuns];
    const int count = FrameTakeChangedRows(runs);
    for (int i = 0; i < count; ++i) {
        SDL_Rect rows{0, runs[i].First, ScreenWidth, runs[i].Count};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(Shown.Texture, &rows, &pixels, &pitch) != 0) {
            FrameForget();   // the texture may now miss these rows: upload every row next time
            continue;
        }
        FrameConvertRows(runs[i].First, runs[i].Count, static_cast<uint32_t*>(pixels), pitch);
        SDL_UnlockTexture(Shown.Texture);
    }
    return count > 0;
}

// Draws the pointer over the picture, one rectangle for each run of black or white in a row.
void DrawPointer(int16_t px, int16_t py)
{
    SDL_Rect black[PointerRows * 6], white[PointerRows * 6];
    int blacks = 0, whites = 0;
    for (int r = 0; r < PointerRows && py + r < ScreenHeight; ++r) {
        const char* row = PointerShape[r];
        for (int c = 0; row[c] != '\0';) {
            int end = c;
            while (row[end] == row[c])
                ++end;
            const int x = px + c;
            const int width = std::min(end, ScreenWidth - px) - c;
            if (width > 0 && row[c] == 'B')
                black[blacks++] = SDL_Rect{x, py + r, width, 1};
            else if (width > 0 && row[c] == 'W')
                white[whites++] = SDL_Rect{x, py + r, width, 1};
            c = end;
        }
    }
    SDL_SetRenderDrawColor(Shown.Renderer, 0, 0, 0, 255);
    SDL_RenderFillRects(Shown.Renderer, black, blacks);
    SDL_SetRenderDrawColor(Shown.Renderer, 255, 255, 255, 255);
    SDL_RenderFillRects(Shown.Renderer, white, whites);
}

bool PresentPending()
{
    return Shown.Texture && (FrameWritten() || Shown.Exposed || PointerChanged() || OverlayChanged());
}

}   // namespace

uint64_t SdlNowUs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

int MsUntilPresent()
{
    if (!PresentPending())
        return -1;
    uint64_t since = SdlNowUs() - Shown.LastPresentUs;
    if (since >= FrameIntervalUs)
        return 0;
    return static_cast<int>((FrameIntervalUs - since + 999) / 1000);
}

void PresenterFit()
{
    int w = 0, h = 0;
    if (!Shown.Renderer || SDL_GetRendererOutputSize(Shown.Renderer, &w, &h) != 0)
        return;
    const bool shrunk = w < ScreenWidth || h < ScreenHeight;
    SDL_RenderSetIntegerScale(Shown.Renderer, shrunk ? SDL_FALSE : SDL_TRUE);
    SDL_SetTextureScaleMode(Shown.Texture, shrunk ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    Shown.Exposed = true;
}

// Rows of video memory that are as they were are neither converted nor uploaded; a pointer that
// moved over an unchanged screen is drawn again over the texture as it is.
void PresentIfDue()
{
    if (!PresentPending())
        return;
    uint64_t now = SdlNowUs();
    if (now - Shown.LastPresentUs < FrameIntervalUs)
        return;
    const bool screenChanged = FrameWritten() && UploadChangedRows();
    FrameSeen();
    if (!screenChanged && !Shown.Exposed && !PointerChanged() && !OverlayChanged())
        return;
    Shown.Exposed = false;
    SDL_SetRenderDrawColor(Shown.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Shown.Renderer);
    SDL_RenderCopy(Shown.Renderer, Shown.Texture, nullptr, nullptr);
    Shown.DrawnOverlay = OverlayVersion();
    DrawOverlay();
    Shown.DrawnPointer = MousePointerVisible();
    Shown.DrawnX = MousePointerPosition().X;
    Shown.DrawnY = MousePointerPosition().Y;
    if (Shown.DrawnPointer)
        DrawPointer(Shown.DrawnX, Shown.DrawnY);
    SDL_RenderPresent(Shown.Renderer);
    Shown.LastPresentUs = now;
}

bool PresenterOpen(SDL_Window* window)
{
    Shown = PresenterState{};
    Shown.Renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!Shown.Renderer)
        Shown.Renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (Shown.Renderer) {
        SDL_RenderSetLogicalSize(Shown.Renderer, ScreenWidth, ScreenHeight);
        SDL_RenderSetIntegerScale(Shown.Renderer, SDL_TRUE);
        Shown.Texture = SDL_CreateTexture(Shown.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          ScreenWidth, ScreenHeight);
    }
    if (!Shown.Texture) {
        PresenterClose();
        return false;
    }
    PresenterFit();
    FrameRedrawAll();
    Shown.Exposed = true;
    Shown.LastPresentUs = 0;
    return true;
}

void PresenterClose()
{
    if (Shown.Texture)
        SDL_DestroyTexture(Shown.Texture);
    if (Shown.Renderer)
        SDL_DestroyRenderer(Shown.Renderer);
    Shown = PresenterState{};
}

void PresenterExpose()
{
    Shown.Exposed = true;
}

void PresentNow()
{
    if (!Shown.Texture)
        return;
    FrameRedrawAll();
    Shown.Exposed = true;
    Shown.LastPresentUs = 0;
    PresentIfDue();
}
