/*
 * Builds the standard reader table and tries its rows in order on a file. Each row is a lambda
 * that opens the file with its reader type and returns null when the reader refuses it. Otherwise
 * the row wraps the reader, with an optional decoder, in a playback source. WAV-family rows make a
 * WavePlaybackSource; compressed-file rows make a FilePlaybackSource and, for MP3, add the ID3v1
 * title.
 */
#include "audio/SourceFactory.h"

#include "audio/FilePlaybackSource.h"
#include "audio/WavePlaybackSource.h"
#include "audio/codec/DecoderADPCM.h"
#include "audio/codec/DecoderGSM.h"
#include "audio/id3/Id3v1Tag.h"
#include "audio/mp3/DecoderMP3.h"
#include "audio/mp3/FileReaderMP3.h"
#include "audio/mpc/FileReaderMPC.h"
#include "audio/vorbis/FileReaderVorbis.h"
#include "audio/wav/FileReaderADPCM.h"
#include "audio/wav/FileReaderGSM.h"
#include "audio/wav/FileReaderWAV.h"

namespace audio {

namespace {

// Rows for WAV-based files; a void Decoder means the reader's PCM plays as it is, with no decoder
// linked.
template<typename Reader, typename Decoder>
SourceFactory::Row wave_row(const char16_t* format_name)
{
    return [format_name](StringView file_name) -> std::unique_ptr<PlaybackSource> {
        auto reader = std::make_unique<Reader>(file_name);
        // Returning here destroys the reader before make tries the next row.
        if (!reader->is_valid())
            return nullptr;
        std::unique_ptr<PullFilter> decoder;
        // Decided at compile time, so a void Decoder needs no constructor.
        if constexpr (!std::is_same_v<Decoder, void>)
            decoder = std::make_unique<Decoder>();
        return std::make_unique<WavePlaybackSource>(std::move(reader), std::move(decoder), String(format_name));
    };
}

// Readers of compressed files; an MP3 file's ID3v1 title is its title.
template<typename Reader, typename Decoder>
SourceFactory::Row file_row(const char16_t* format_name)
{
    return [format_name](StringView file_name) -> std::unique_ptr<PlaybackSource> {
        auto reader = std::make_unique<Reader>(file_name);
        if (!reader->is_valid())
            return nullptr;
        std::unique_ptr<PullFilter> decoder;
        if constexpr (!std::is_same_v<Decoder, void>)
            decoder = std::make_unique<Decoder>();
        // Stays empty unless an MP3 file's tag reads; other readers never set a title.
        String title;
        if constexpr (std::is_same_v<Reader, FileReaderMP3>) {
            Id3v1Tag tag;
            if (tag.read(file_name))
                title = tag.title();
        }
        return std::make_unique<FilePlaybackSource>(std::move(reader), std::move(decoder), String(format_name), std::move(title));
    };
}

}

SourceFactory::SourceFactory(std::vector<Row> rows)
    : m_rows(std::move(rows))
{
}

const SourceFactory& SourceFactory::standard()
{
    // Function-local static: built on the first call and reused by every later call.
    static const SourceFactory factory({
        wave_row<FileReaderWAV, void>(u"PCM"),
        wave_row<FileReaderADPCM, DecoderADPCM>(u"ADPCM"),
        wave_row<FileReaderGSM, DecoderGSM>(u"GSM"),
        file_row<FileReaderVorbis, void>(u"Vorbis"),
        file_row<FileReaderMPC, void>(u"MPC"),
        // Last: any file with two frame headers of one stream in a row
        // passes, and other formats may hold such bytes.
        file_row<FileReaderMP3, DecoderMP3>(u"mp3"),
    });
    return factory;
}

std::unique_ptr<PlaybackSource> SourceFactory::make(StringView file_name) const
{
    // The first non-null source wins; later rows are never tried for that file.
    for (const Row& row : m_rows)
        if (auto source = row(file_name))
            return source;
    return nullptr;
}

}
