#include "audio/wav/FileReaderGSM.h"

#include "audio/wav/WaveExtensionGSM.h"

namespace audio {

FileReaderGSM::FileReaderGSM(StringView file_name)
    : FileReaderWave(file_name, std::make_unique<WaveExtensionGSM>(), true)
{
}

}
