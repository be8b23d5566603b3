// The SDL host's key map: SDL's key codes, scan codes and modifiers as the keyboard's keys.
#include "hosts/sdl_keys.h"

namespace {

HostKey KeypadKey(SDL_Keycode sym)
{
    switch (sym) {
    case SDLK_KP_7: return HostKey::Home;
    case SDLK_KP_8: return HostKey::Up;
    case SDLK_KP_9: return HostKey::PageUp;
    case SDLK_KP_4: return HostKey::Left;
    case SDLK_KP_6: return HostKey::Right;
    case SDLK_KP_1: return HostKey::End;
    case SDLK_KP_2: return HostKey::Down;
    case SDLK_KP_3: return HostKey::PageDown;
    case SDLK_KP_0: return HostKey::Insert;
    case SDLK_KP_PERIOD: return HostKey::Delete;
    default: return HostKey::Other;
    }
}

HostKey KeyOf(const SDL_Keysym& keysym)
{
    if (keysym.scancode == SDL_SCANCODE_PAUSE)
        return HostKey::Pause;
    if (keysym.scancode == SDL_SCANCODE_SCROLLLOCK)
        return HostKey::ScrollLock;
    switch (keysym.sym) {
    case SDLK_BACKSPACE: return HostKey::Backspace;
    case SDLK_TAB: return HostKey::Tab;
    case SDLK_RETURN: return HostKey::Enter;
    case SDLK_KP_ENTER: return HostKey::KeypadEnter;
    case SDLK_ESCAPE: return HostKey::Escape;
    case SDLK_HOME: return HostKey::Home;
    case SDLK_END: return HostKey::End;
    case SDLK_PAGEUP: return HostKey::PageUp;
    case SDLK_PAGEDOWN: return HostKey::PageDown;
    case SDLK_UP: return HostKey::Up;
    case SDLK_DOWN: return HostKey::Down;
    case SDLK_LEFT: return HostKey::Left;
    case SDLK_RIGHT: return HostKey::Right;
    case SDLK_INSERT: return HostKey::Insert;
    case SDLK_DELETE: return HostKey::Delete;
    default: break;
    }
    if (keysym.sym >= SDLK_F1 && keysym.sym <= SDLK_F12)
        return static_cast<HostKey>(static_cast<int>(HostKey::F1) + (keysym.sym - SDLK_F1));
    // With NumLock on the keypad types digits, which arrive as text.
    if (!(keysym.mod & KMOD_NUM)) {
        HostKey keypad = KeypadKey(keysym.sym);
        if (keypad != HostKey::Other)
            return keypad;
    }
    if (keysym.sym >= 32 && keysym.sym <= 126)
        return HostKey::Character;
    return HostKey::Other;
}

}   // namespace

uint8_t SdlModifiers(uint16_t mod)
{
    uint8_t mods = 0;
    if (mod & KMOD_SHIFT)
        mods |= ModShift;
    if (mod & KMOD_CTRL)
        mods |= ModCtrl;
    if (mod & KMOD_LALT)
        mods |= ModAlt;
        // Keys that type characters of the layout are given as Ctrl+Alt, which is how Windows reports
        // AltGr and which the keyboard lets type its text: right Alt (AltGr on most layouts), level 3
        // shift, and on the Mac either Option key.
#ifdef __APPLE__
    constexpr uint16_t LayoutShift = KMOD_ALT | KMOD_MODE;
#else
    constexpr uint16_t LayoutShift = KMOD_RALT | KMOD_MODE;
#endif
    if (mod & LayoutShift)
        mods |= ModCtrl | ModAlt;
    return mods;
}

bool SdlIsFullscreenKey(const SDL_Keysym& keysym)
{
    const bool alt = (keysym.mod & KMOD_ALT) != 0, ctrl = (keysym.mod & KMOD_CTRL) != 0;
    const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
    if (keysym.sym == SDLK_F11)
        return !alt && !ctrl && !shift;
    return (keysym.sym == SDLK_RETURN || keysym.sym == SDLK_KP_ENTER) && alt && !ctrl && !shift;
}

HostKeyEvent SdlKeyEvent(const SDL_KeyboardEvent& key)
{
    HostKeyEvent event;
    if (key.type == SDL_KEYUP) {
        event.Released = true;
    } else {
        event.Key = KeyOf(key.keysym);
        event.Mods = SdlModifiers(key.keysym.mod);
        if (event.Key == HostKey::Character)
            event.Letter = static_cast<char>(key.keysym.sym);
    }
    return event;
}
