// The GSM WAV reader on untrusted files, with DecoderGSM behind it.
#include "audio/codec/DecoderGSM.h"
#include "audio/wav/FileReaderGSM.h"
#include "fuzz/fuzz_wav_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzwav::fuzz_block_reader<audio::FileReaderGSM, audio::DecoderGSM>(data, size);
}
