// SDL and its mixer are opened when a window, a gamepad or sound first calls them, not when the
// program starts: loading them and the libraries they need (X11, Wayland, PulseAudio, the codec
// chain) took a headless run longer than all of its own work. Each function the game calls is
// defined here and forwards to the library's own, looked up once.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

// RTLD_NOW resolves the library's undefined functions during the load, so a broken install fails
// here and not in the middle of a later call. RTLD_GLOBAL offers its symbols to libraries loaded
// afterwards. Failure ends the process, so callers use the handle without testing for null.
void* Open(const char* soname) {
    void* lib = dlopen(soname, RTLD_NOW | RTLD_GLOBAL);
    if (!lib) {
        // dlerror describes the latest failure and clears it once read, so it is called a single
        // time, straight after the failed dlopen.
        std::fprintf(stderr, "quelvar: cannot load %s, which a window and sound need: %s\n", soname, dlerror());
        std::exit(1);
    }
    return lib;
}

// The function-local static opens the library on the first call, and once only even if several
// threads arrive together. The handle is never closed, which keeps the pointers held by the
// forwarders valid.
void* Sdl() {
    static void* lib = Open("libSDL2-2.0.so.0");
    return lib;
}

void* Mixer() {
    // The comma operator runs Sdl() first and drops its result: SDL is loaded before the mixer
    // that depends on it, and a missing SDL is reported under its own name rather than as a mixer
    // failure.
    static void* lib = (Sdl(), Open("libSDL2_mixer-2.0.so.0"));
    return lib;
}

// Searching through the handle looks in that library and its dependencies, not in the program. It
// therefore finds the real function and not the forwarder of the same name, which would call
// itself forever. A function absent from the installed library ends the process at its first use,
// not at startup.
void* Symbol(void* lib, const char* name) {
    void* f = dlsym(lib, name);
    if (!f) {
        std::fprintf(stderr, "quelvar: the loaded SDL has no %s: %s\n", name, dlerror());
        std::exit(1);
    }
    return f;
}

} // namespace

// Defines one forwarder. The static pointer is looked up on the first call and reused afterwards;
// its type comes from the header's declaration through decltype, and #name turns the function's
// name into the string to look up. params and args carry their own parentheses so that their
// commas do not split the macro's arguments. The return also compiles for void functions, since
// real then yields void.
#define QV_FORWARD(lib, R, name, params, args)                                                                         \
    extern "C" R name params {                                                                                         \
        static const auto real = reinterpret_cast<decltype(&(name))>(Symbol(lib(), #name));                            \
        return real args;                                                                                              \
    }

// The first argument must name the library that exports the function: a Mix_ function listed under
// Sdl would compile, then end the process when first called. args must repeat the parameters in
// order, as swapping two ints would go unnoticed by the compiler.
QV_FORWARD(Sdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
           (title, x, y, w, h, flags))
QV_FORWARD(Sdl, void, SDL_DestroyWindow, (SDL_Window * window), (window))
QV_FORWARD(Sdl, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
QV_FORWARD(Sdl, void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
QV_FORWARD(Sdl, void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
QV_FORWARD(Sdl, int, SDL_GL_LoadLibrary, (const char* path), (path))
QV_FORWARD(Sdl, int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context))
QV_FORWARD(Sdl, int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
QV_FORWARD(Sdl, int, SDL_GL_SetSwapInterval, (int interval), (interval))
QV_FORWARD(Sdl, void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
QV_FORWARD(Sdl, void, SDL_GameControllerClose, (SDL_GameController * gamecontroller), (gamecontroller))
QV_FORWARD(Sdl, SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * gamecontroller), (gamecontroller))
QV_FORWARD(Sdl, const char*, SDL_GameControllerGetStringForAxis, (SDL_GameControllerAxis axis), (axis))
QV_FORWARD(Sdl, const char*, SDL_GameControllerGetStringForButton, (SDL_GameControllerButton button), (button))
QV_FORWARD(Sdl, const char*, SDL_GameControllerName, (SDL_GameController * gamecontroller), (gamecontroller))
QV_FORWARD(Sdl, SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index))
QV_FORWARD(Sdl, const char*, SDL_GetCurrentAudioDriver, (void), ())
QV_FORWARD(Sdl, const char*, SDL_GetCurrentVideoDriver, (void), ())
QV_FORWARD(Sdl, int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
QV_FORWARD(Sdl, const char*, SDL_GetError, (void), ())
QV_FORWARD(Sdl, const char*, SDL_GetKeyName, (SDL_Keycode key), (key))
QV_FORWARD(Sdl, int, SDL_GetNumVideoDisplays, (void), ())
QV_FORWARD(Sdl, void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))
QV_FORWARD(Sdl, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
QV_FORWARD(Sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
QV_FORWARD(Sdl, int, SDL_JoystickAttachVirtualEx, (const SDL_VirtualJoystickDesc* desc), (desc))
QV_FORWARD(Sdl, void, SDL_JoystickClose, (SDL_Joystick * joystick), (joystick))
QV_FORWARD(Sdl, int, SDL_JoystickDetachVirtual, (int device_index), (device_index))
QV_FORWARD(Sdl, SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick))
QV_FORWARD(Sdl, SDL_Joystick*, SDL_JoystickOpen, (int device_index), (device_index))
QV_FORWARD(Sdl, int, SDL_JoystickSetVirtualAxis, (SDL_Joystick * joystick, int axis, Sint16 value),
           (joystick, axis, value))
QV_FORWARD(Sdl, int, SDL_JoystickSetVirtualButton, (SDL_Joystick * joystick, int button, Uint8 value),
           (joystick, button, value))
QV_FORWARD(Sdl, int, SDL_PollEvent, (SDL_Event * event), (event))
QV_FORWARD(Sdl, int, SDL_PushEvent, (SDL_Event * event), (event))
QV_FORWARD(Sdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
QV_FORWARD(Sdl, SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size))
QV_FORWARD(Sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
QV_FORWARD(Sdl, int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
QV_FORWARD(Sdl, void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))
QV_FORWARD(Sdl, void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
QV_FORWARD(Sdl, void, SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title))
QV_FORWARD(Sdl, char*, SDL_getenv, (const char* name), (name))
QV_FORWARD(Sdl, void, SDL_TLSCleanup, (), ())
QV_FORWARD(Mixer, int, Mix_AllocateChannels, (int numchans), (numchans))
QV_FORWARD(Mixer, void, Mix_CloseAudio, (void), ())
QV_FORWARD(Mixer, void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
QV_FORWARD(Mixer, int, Mix_HaltChannel, (int channel), (channel))
QV_FORWARD(Mixer, int, Mix_Init, (int flags), (flags))
QV_FORWARD(Mixer, Mix_Chunk*, Mix_LoadWAV_RW, (SDL_RWops * src, int freesrc), (src, freesrc))
QV_FORWARD(Mixer, int, Mix_MasterVolume, (int volume), (volume))
QV_FORWARD(Mixer, int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunksize),
           (frequency, format, channels, chunksize))
QV_FORWARD(Mixer, int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops))
QV_FORWARD(Mixer, int, Mix_Playing, (int channel), (channel))
QV_FORWARD(Mixer, int, Mix_QuerySpec, (int* frequency, Uint16* format, int* channels), (frequency, format, channels))
QV_FORWARD(Mixer, void, Mix_Quit, (void), ())
QV_FORWARD(Mixer, int, Mix_Volume, (int channel, int volume), (channel, volume))

extern "C" int SDL_SetError(const char* fmt, ...) {
    // Written out by hand because a variadic function cannot pass its "..." on to another one; the
    // arguments are formatted here first.
    static const auto real = reinterpret_cast<decltype(&SDL_SetError)>(Symbol(Sdl(), "SDL_SetError"));
    // Longer messages are cut to 511 characters plus the terminator, which vsnprintf always
    // writes.
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    // The finished text goes through "%s" so that it is not formatted twice: "%d%%" with 50 gives
    // "50%", whose percent sign would otherwise be read as the start of a conversion.
    return real("%s", text);
}
