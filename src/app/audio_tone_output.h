#pragma once
#include "editors/tone_output.h"

#include <memory>

namespace meridia {

// The tone output of the melody preview: the default sound device when the
// build has Qt Multimedia and the machine has a device, otherwise silence
// (the preview keeps its timing either way; a missing device is said once
// on the console, never in a message box).
std::unique_ptr<ToneOutput> make_audio_tone_output();

} // namespace meridia
