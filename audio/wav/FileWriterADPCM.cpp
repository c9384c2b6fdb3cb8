/*
 * Creates the shared WAV writer with the MS ADPCM variant and its header defaults.
 */
#include "audio/wav/FileWriterADPCM.h"

#include "audio/wav/WaveExtensionADPCM.h"

namespace audio {

// The base constructor applies set_defaults before any append parse or first chunk fills the
// header.
FileWriterADPCM::FileWriterADPCM(StringView file_name, bool append)
    : FileWriterWave(file_name, append, std::make_unique<WaveExtensionADPCM>(), WaveExtensionADPCM::set_defaults)
{
}

FileWriterADPCM::FileWriterADPCM(const WriterParams& params)
    : FileWriterADPCM(params.file_name, params.append)
{
}

}
