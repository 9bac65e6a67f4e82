#pragma once
#include <functional>
#include <vector>

namespace meridia {

// Where the melody preview sounds. A tone starts at once and ends by itself
// after `ms`; the preview keeps the time with its Clock, so the same loop
// runs on the sound device and on virtual time. Frequency 0 is a rest:
// nothing sounds for `ms`.
class ToneOutput {
public:
    virtual ~ToneOutput() = default;
    virtual void play(int hz, int ms) = 0;
    // Cuts whatever is still sounding (the window is closing).
    virtual void stop() {}
};

// No sound device: the preview keeps its timing in silence.
class SilentToneOutput : public ToneOutput {
public:
    void play(int, int) override {}
};

// The test double: every tone and rest in the order the preview asked for it.
class RecordingToneOutput : public ToneOutput {
public:
    struct Note {
        int hz;
        int ms;
        bool operator==(const Note&) const = default;
    };

    void play(int hz, int ms) override
    {
        notes.push_back({hz, ms});
        if (on_play)
            on_play(notes.back());
    }
    void stop() override { ++stops; }

    std::vector<Note> notes;
    int stops = 0;
    std::function<void(const Note&)> on_play; // lets a test press "Stop" at a chosen note
};

} // namespace meridia
