// The bare SDL program: a 640 x 480 window, one grey frame uploaded and presented, then it waits to be closed.
//
// Usage: bare_sdl [SCALE]   the window is SCALE times 640 x 480 (default 1).
#include <SDL.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const int width = 640, height = 480;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_Log("bare_sdl: %s", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width * scale, height * scale, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, width, height)
                                    : nullptr;
    if (!texture) {
        SDL_Log("bare_sdl: %s", SDL_GetError());
        return 1;
    }
    std::vector<uint32_t> picture(size_t(width) * height, 0xFFAAAAAA);
    SDL_UpdateTexture(texture, nullptr, picture.data(), width * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);

    SDL_Event event;
    while (SDL_WaitEvent(&event))
        if (event.type == SDL_QUIT)
            break;
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
