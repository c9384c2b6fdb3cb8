// tellmark-audio beeps DIR: writes the program's start and end sounds,
// "Voicbeep.wav" (two rising notes: ready to record) and "RecEnd.wav" (two
// falling notes: the recording is safe), as 22050 Hz 16-bit mono PCM WAV
// files. Each note is a sine with a little of its octave for warmth, shaped
// by a raised-cosine attack and an exponential fade so it starts and stops
// without a click. The files in resources/ are this command's output.
#include "tools/tellmark-audio/Command.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace tool {

namespace {

constexpr int rate = 22050;

struct Note {
    double hertz;
    double seconds;
};

void add_note(std::vector<int16_t>& out, const Note& note, double loudness)
{
    const double pi = 3.14159265358979323846;
    const int count = static_cast<int>(note.seconds * rate);
    const int attack = rate / 200; // 5 ms
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double rise = i < attack ? 0.5 - 0.5 * std::cos(pi * i / attack) : 1.0;
        const double fade = std::exp(-5.0 * t / note.seconds);
        const double tail = i > count - attack ? 0.5 - 0.5 * std::cos(pi * (count - i) / attack) : 1.0;
        const double wave = std::sin(2 * pi * note.hertz * t) + 0.25 * std::sin(4 * pi * note.hertz * t);
        out.push_back(static_cast<int16_t>(std::lround(32767.0 * loudness * rise * fade * tail * wave / 1.25)));
    }
}

std::vector<int16_t> melody(const std::vector<Note>& notes)
{
    std::vector<int16_t> out;
    for (const Note& note : notes) {
        add_note(out, note, 0.45);
        out.insert(out.end(), rate / 50, 0); // 20 ms between notes
    }
    return out;
}

void put(std::string& to, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        to.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool write_wav(const std::string& path, const std::vector<int16_t>& samples)
{
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::string file = "RIFF";
    put(file, 36 + data, 4);
    file += "WAVEfmt ";
    put(file, 16, 4);
    put(file, 1, 2);
    put(file, 1, 2);
    put(file, rate, 4);
    put(file, rate * 2, 4);
    put(file, 2, 2);
    put(file, 16, 2);
    file += "data";
    put(file, data, 4);
    for (int16_t s : samples)
        put(file, static_cast<uint16_t>(s), 2);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

int run_beeps(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: tellmark-audio beeps DIR\n");
        return 2;
    }
    const std::string dir = arguments[0];
    // A fifth up (A5 to E6) to start, and down to the octave below to end.
    const bool ok = write_wav(dir + "/Voicbeep.wav", melody({ { 880.0, 0.09 }, { 1318.5, 0.12 } }))
        && write_wav(dir + "/RecEnd.wav", melody({ { 1318.5, 0.09 }, { 880.0, 0.09 }, { 659.3, 0.14 } }));
    if (!ok) {
        std::fprintf(stderr, "tellmark-audio: %s: cannot write the sounds there\n", dir.c_str());
        return 1;
    }
    return 0;
}

CommandRegistration registration({ "beeps", "beeps DIR", run_beeps });

}

}
