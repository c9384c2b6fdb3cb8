#include "audio/wav/FileReaderADPCM.h"

#include "audio/wav/WaveExtensionADPCM.h"

namespace audio {

FileReaderADPCM::FileReaderADPCM(StringView file_name)
    : FileReaderWave(file_name, std::make_unique<WaveExtensionADPCM>(), true)
{
}

}
