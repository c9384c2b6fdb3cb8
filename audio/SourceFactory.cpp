#include "audio/SourceFactory.h"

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

template<typename Reader, typename Decoder = void>
std::unique_ptr<PlaybackSource> try_reader(StringView file_name, const char16_t* format_name)
{
    auto reader = std::make_unique<Reader>(file_name);
    if (!reader->is_valid())
        return nullptr;
    std::unique_ptr<PullFilter> decoder;
    if constexpr (!std::is_void_v<Decoder>)
        decoder = std::make_unique<Decoder>();
    String title;
    if constexpr (std::is_same_v<Reader, FileReaderMP3>) {
        Id3v1Tag tag;
        if (tag.read(file_name))
            title = tag.title();
    }
    return std::make_unique<PlaybackSource>(std::move(reader), std::move(decoder), format_name, std::move(title));
}

}

std::unique_ptr<PlaybackSource> SourceFactory::make(StringView file_name)
{
    if (auto source = try_reader<FileReaderWAV>(file_name, u"PCM"))
        return source;
    if (auto source = try_reader<FileReaderADPCM, DecoderADPCM>(file_name, u"ADPCM"))
        return source;
    if (auto source = try_reader<FileReaderGSM, DecoderGSM>(file_name, u"GSM"))
        return source;
    if (auto source = try_reader<FileReaderVorbis>(file_name, u"Vorbis"))
        return source;
    if (auto source = try_reader<FileReaderMPC>(file_name, u"MPC"))
        return source;
    return try_reader<FileReaderMP3, DecoderMP3>(file_name, u"mp3");
}

}
