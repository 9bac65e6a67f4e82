/*
 * Turns a melody slot into a PreviewPass, a flat list of timed steps and "Stop" checks, and
 * replays it through ToneOutput and Clock until still_playing says no. The three builders read a
 * single-tone pattern, a string of notes or a built-in tone table, and play_until_stopped is the
 * loop all three share.
 */
#include "melody_preview.h"
#include "melodies.h"

namespace meridia {

PreviewPass pattern_pass(const QString& text)
{
    PreviewPass pass;
    int run = 0;
    // Flushes the pending beep and then always adds one 120 ms pause, so pass.back() exists for
    // the caller to mark. Example: "110" gives check, check, beep 240 ms, pause 120 ms with check,
    // then the closing pause.
    auto close_run = [&] {
        if (run > 0)
            pass.push_back({beep_hz, run * step_ms, false});
        pass.push_back({0, step_ms, false});
        run = 0;
    };
    for (QChar c : text) {
        if (c == QLatin1Char('0')) {
            close_run();
            pass.back().check_after = true;
        } else {
            ++run;
            // A zero-length look at "Stop", one per character, placed before the beep of its run
            // sounds.
            pass.push_back({0, 0, true});
        }
    }
    close_run(); // the first character of the next pass looks at "Stop"
    return pass;
}

PreviewPass notes_pass(const QString& text)
{
    PreviewPass pass;
    for (qsizetype i = 0; i < text.size();) {
        const QChar note = text[i];
        qsizetype run = 1;
        // Example: "AAB0" gives A for 240 ms, B for 120 ms and a 120 ms rest.
        while (i + run < text.size() && text[i + run] == note)
            ++run;
        const int ms = static_cast<int>(run) * step_ms;
        pass.push_back({note == QLatin1Char('0') ? 0 : tone_frequency(note_to_code(note)), ms, true});
        i += run;
    }
    return pass;
}

PreviewPass tone_table_pass(int tone)
{
    PreviewPass pass;
    const auto pairs = tone_table(tone);
    // The i + 1 < size test drops a trailing odd byte; a pair (0, 5) becomes a 50 ms rest.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const int code = pairs[i];
        pass.push_back({code == 0 ? 0 : tone_frequency(code), pairs[i + 1] * tone_tick_ms, true});
    }
    return pass;
}

void play_until_stopped(const PreviewPass& pass, ToneOutput& out, Clock& clock,
                        const std::function<bool()>& still_playing)
{
    // Scanned once, so the loop below knows whether it must idle and whether it must check at the
    // end of each pass.
    bool has_time = false;
    bool has_check = false;
    for (const PreviewStep& s : pass) {
        has_time = has_time || s.ms > 0;
        has_check = has_check || s.check_after;
    }
    while (true) {
        // Without this wait, an empty pass would call still_playing back to back with no pause
        // between calls.
        if (!has_time)
            clock.wait_ms(step_ms);
        for (const PreviewStep& s : pass) {
            if (s.ms > 0) {
                out.play(s.hz, s.ms);
                clock.wait_ms(s.ms);
            }
            if (s.check_after && !still_playing())
                return;
        }
        // An empty pattern has no character to look at "Stop" after.
        if (!has_check && !still_playing())
            return;
    }
}

void play_pattern(const QString& text, ToneOutput& out, Clock& clock, const std::function<bool()>& still_playing)
{
    play_until_stopped(pattern_pass(text), out, clock, still_playing);
}

void play_notes(const QString& text, ToneOutput& out, Clock& clock, const std::function<bool()>& still_playing)
{
    play_until_stopped(notes_pass(text), out, clock, still_playing);
}

void play_tone_table(int tone, ToneOutput& out, Clock& clock, const std::function<bool()>& still_playing)
{
    play_until_stopped(tone_table_pass(tone), out, clock, still_playing);
}

} // namespace meridia
