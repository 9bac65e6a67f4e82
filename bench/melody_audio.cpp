// Plays the preview of a multi-tone melody ("CCcc" as stored unless given) through
// the sound device for a while, exactly as the "Preview" button does, so
// scripts/check-audio can record it from a null sink and measure it.
#include "app/audio_tone_output.h"
#include "core/clock.h"
#include "editors/melody_preview.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A melody box holds 16 steps: "CCcc" is stored with twelve rests after it.
    const QString melody = args.size() > 1 ? args[1] : QStringLiteral("CCcc000000000000");
    const int seconds = args.size() > 2 ? args[2].toInt() : 4;

    meridia::RealClock clock;
    auto out = meridia::make_audio_tone_output();
    const int64_t end = clock.now_ms() + seconds * 1000;
    meridia::play_notes(melody, *out, clock, [&] { return clock.now_ms() < end; });
    // Let the device play out what it has queued before it is closed.
    clock.wait_ms(500);
    std::printf("played \"%s\" for %d s\n", qPrintable(melody), seconds);
    return 0;
}
