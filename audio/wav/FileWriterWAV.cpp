/*
 * Creates the shared WAV writer with the PCM variant and its header defaults.
 */
#include "audio/wav/FileWriterWAV.h"

#include "audio/wav/WaveExtensionPCM.h"

namespace audio {

// The base constructor applies set_defaults before any append parse or first chunk fills the
// header.
FileWriterWAV::FileWriterWAV(StringView file_name, bool append)
    : FileWriterWave(file_name, append, std::make_unique<WaveExtensionPCM>(), WaveExtensionPCM::set_defaults)
{
}

FileWriterWAV::FileWriterWAV(const WriterParams& params)
    : FileWriterWAV(params.file_name, params.append)
{
}

}
