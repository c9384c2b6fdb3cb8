#include "audio/wav/FileReaderWAV.h"

#include "audio/wav/WaveExtensionPCM.h"

namespace audio {

FileReaderWAV::FileReaderWAV(StringView file_name)
    : FileReaderWave(file_name, std::make_unique<WaveExtensionPCM>(), false)
{
}

}
