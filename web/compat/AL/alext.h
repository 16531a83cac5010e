// Emscripten's OpenAL has no alext.h; the one extension constant the engine
// uses (ALC_EXT_disconnect) is given here. alcIsExtensionPresent still says
// whether the implementation has it.
#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313
#endif
