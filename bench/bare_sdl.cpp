// The minimal SDL program the editor is measured against: the least work that shows the same things.
//
// Its window opens as the editor's does: the largest whole multiple of 640 x 480 that fits the
// usable area, a logical size of 640 x 480 with integer scaling and nearest sampling, a streaming
// 640 x 480 ARGB texture, no vsync, at most 60 presents a second. The picture is grey. A key
// repaints one cell of 12 x 16 pixels at the top left (x 13 to 24, y 13 to 28) in black or grey,
// a click the cell to its right; a pointer move presents the picture with a pointer drawn over it.
// Only the repainted cell is uploaded. With nothing to show it waits for events as long as they take.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int Width = 640, Height = 480;
constexpr uint32_t Grey = 0xFFAAAAAA, Black = 0xFF000000;   // ARGB
constexpr uint32_t FrameIntervalMs = 1000 / 60;             // at most 60 presents a second

struct Bare {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;      // 640 x 480 ARGB8888, streaming
    bool Pending = true;                 // something to present
    uint32_t LastPresentMs = 0;          // SDL ticks of the latest present
    int PointerX = -100, PointerY = 0;   // the pointer, picture pixels; off the picture until it moves
    bool KeyCellBlack = false;           // colour of the cell a key repaints
    bool ClickCellBlack = false;         // colour of the cell a click repaints
};

int StartScale()
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return 1;
    return std::max(1, std::min(usable.w / Width, usable.h / Height));
}

// Repaints one 12 x 16 cell of the texture.
void PaintCell(Bare& bare, int left, bool black)
{
    SDL_Rect cell{left, 13, 12, 16};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(bare.Texture, &cell, &pixels, &pitch) != 0)
        return;
    for (int y = 0; y < cell.h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        std::fill(row, row + cell.w, black ? Black : Grey);
    }
    SDL_UnlockTexture(bare.Texture);
    bare.Pending = true;
}

void Present(Bare& bare)
{
    SDL_SetRenderDrawColor(bare.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(bare.Renderer);
    SDL_RenderCopy(bare.Renderer, bare.Texture, nullptr, nullptr);
    // A pointer of the editor's size: a white arrow 19 rows high with a black edge.
    SDL_Rect rows[19];
    for (int r = 0; r < 19; ++r)
        rows[r] = SDL_Rect{bare.PointerX, bare.PointerY + r, std::min(r + 1, 11), 1};
    SDL_SetRenderDrawColor(bare.Renderer, 255, 255, 255, 255);
    SDL_RenderFillRects(bare.Renderer, rows, 19);
    SDL_SetRenderDrawColor(bare.Renderer, 0, 0, 0, 255);
    SDL_RenderDrawLine(bare.Renderer, bare.PointerX, bare.PointerY, bare.PointerX, bare.PointerY + 18);
    SDL_RenderPresent(bare.Renderer);
    bare.Pending = false;
    bare.LastPresentMs = SDL_GetTicks();
}

// Handles one event; false when the program is to end.
bool Handle(Bare& bare, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT: return false;
    case SDL_KEYDOWN:
        bare.KeyCellBlack = !bare.KeyCellBlack;
        PaintCell(bare, 13, bare.KeyCellBlack);
        break;
    case SDL_MOUSEBUTTONDOWN:
        bare.ClickCellBlack = !bare.ClickCellBlack;
        PaintCell(bare, 25, bare.ClickCellBlack);
        break;
    case SDL_MOUSEMOTION:
        bare.PointerX = event.motion.x;
        bare.PointerY = event.motion.y;
        bare.Pending = true;
        break;
    case SDL_WINDOWEVENT: bare.Pending = true; break;
    default: break;
    }
    return true;
}

}   // namespace

int main(int, char**)
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_Log("bare_sdl: %s", SDL_GetError());
        return 1;
    }
    Bare bare;
    const int scale = StartScale();
    bare.Window = SDL_CreateWindow("bare_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width * scale,
                                   Height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    bare.Renderer = bare.Window ? SDL_CreateRenderer(bare.Window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (bare.Window && !bare.Renderer)
        bare.Renderer = SDL_CreateRenderer(bare.Window, -1, SDL_RENDERER_SOFTWARE);
    if (bare.Renderer) {
        SDL_RenderSetLogicalSize(bare.Renderer, Width, Height);
        SDL_RenderSetIntegerScale(bare.Renderer, SDL_TRUE);
        bare.Texture =
            SDL_CreateTexture(bare.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Width, Height);
    }
    if (!bare.Texture) {
        SDL_Log("bare_sdl: %s", SDL_GetError());
        return 1;
    }
    SDL_ShowCursor(SDL_DISABLE);
    std::vector<uint32_t> picture(size_t(Width) * Height, Grey);
    SDL_UpdateTexture(bare.Texture, nullptr, picture.data(), Width * 4);

    for (;;) {
        SDL_Event event;
        bool got;
        if (!bare.Pending) {
            got = SDL_WaitEvent(&event) != 0;
        } else {
            const uint32_t since = SDL_GetTicks() - bare.LastPresentMs;
            if (since >= FrameIntervalMs) {
                Present(bare);
                continue;
            }
            got = SDL_WaitEventTimeout(&event, int(FrameIntervalMs - since)) != 0;
        }
        if (got && !Handle(bare, event))
            break;
    }
    SDL_DestroyTexture(bare.Texture);
    SDL_DestroyRenderer(bare.Renderer);
    SDL_DestroyWindow(bare.Window);
    SDL_Quit();
    return 0;
}
