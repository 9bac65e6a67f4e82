#pragma once
#include "core/clock.h"
#include "tone_output.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace meridia {

// The PC preview of a melody slot: an approximation of what the pager
// plays, repeated until the user presses "Stop". The pitches and lengths
// are the pager's own; only the sound is the PC's.

inline constexpr int beep_hz = 2740;       // the pager's single-tone pitch
inline constexpr int step_ms = 120;        // one step of a user melody
inline constexpr int discrete_beep_ms = 100;
inline constexpr int tone_table_count = 7;
inline constexpr int tone_tick_ms = 10;    // unit of a tone table's durations

// Built-in tone n (1-7) as the pager plays it: (code, duration) byte pairs,
// code 0 a rest, any other code a tone of tone_frequency(code), the
// duration in 10 ms ticks.
std::span<const uint8_t> tone_table(int tone);

// One pass of a preview. A step sounds `hz` (0: a rest) for `ms`; after a
// step with `check_after` the preview looks whether "Stop" was pressed. A
// step of 0 ms is only that look.
struct PreviewStep {
    int hz;
    int ms;
    bool check_after;
    bool operator==(const PreviewStep&) const = default;
};
using PreviewPass = std::vector<PreviewStep>;

// Single-tone pattern: each run of non-"0" steps is one beep of run x 120
// ms; every "0" is a 120 ms pause after it; the end of the text closes the
// last run and pauses once more.
PreviewPass pattern_pass(const QString& text);
// Multi-tone melody: each run of equal characters (case counts) is one
// note of run x 120 ms; a run of "0" is a rest. No pause between passes.
PreviewPass notes_pass(const QString& text);
PreviewPass tone_table_pass(int tone);

// Plays `pass` again and again, each wait through `clock`, until
// `still_playing` (asked at every check; it also lets the window handle its
// events) says no. The preview therefore ends after the tone or pause in
// progress when "Stop" is pressed. A pass with no time in it (an empty
// melody) idles a step at a time instead of spinning.
void play_until_stopped(const PreviewPass& pass, ToneOutput& out, Clock& clock,
                        const std::function<bool()>& still_playing);

void play_pattern(const QString& text, ToneOutput& out, Clock& clock, const std::function<bool()>& still_playing);
void play_notes(const QString& text, ToneOutput& out, Clock& clock, const std::function<bool()>& still_playing);
void play_tone_table(int tone, ToneOutput& out, Clock& clock, const std::function<bool()>& still_playing);

} // namespace meridia
