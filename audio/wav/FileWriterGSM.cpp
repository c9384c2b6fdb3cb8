/*
 * Creates the shared WAV writer with the GSM variant and its fixed header defaults.
 */
#include "audio/wav/FileWriterGSM.h"

#include "audio/wav/WaveExtensionGSM.h"

namespace audio {

// The base constructor applies set_defaults before any append parse or first chunk fills the
// header.
FileWriterGSM::FileWriterGSM(StringView file_name, bool append)
    : FileWriterWave(file_name, append, std::make_unique<WaveExtensionGSM>(), WaveExtensionGSM::set_defaults)
{
}

FileWriterGSM::FileWriterGSM(const WriterParams& params)
    : FileWriterGSM(params.file_name, params.append)
{
}

}
