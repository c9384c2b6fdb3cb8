// The ADPCM WAV reader on untrusted files, with DecoderADPCM behind it.
#include "audio/codec/DecoderADPCM.h"
#include "audio/wav/FileReaderADPCM.h"
#include "fuzz/fuzz_wav_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzwav::fuzz_block_reader<audio::FileReaderADPCM, audio::DecoderADPCM>(data, size);
}
