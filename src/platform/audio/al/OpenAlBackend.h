#pragma once
// The sound device through OpenAL: OpenAL Soft on the desktop, Emscripten's OpenAL (Web Audio) in the
// browser. The mix is streamed through one source with a short queue of buffers, refilled once a frame.

#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace rt {

/// Opens the default device; null with the reason in `why` when there is none (no sound card, no sound
/// server, a browser without Web Audio).
std::unique_ptr<AudioBackend> MakeOpenAlBackend(std::string& why);

} // namespace rt
