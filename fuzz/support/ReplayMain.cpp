// Replays a fuzz target's kept inputs without libFuzzer, so that ctest checks
// every normal build against them. Each kept input is also run truncated at
// every length up to 64 bytes and with a fixed series of byte flips, which
// covers the cheap mutations without making the run slow or random.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void run(const std::vector<uint8_t>& input)
{
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

void run_with_mutations(std::vector<uint8_t> input)
{
    run(input);
    for (size_t n = 0; n < input.size() && n <= 64; ++n)
        run(std::vector<uint8_t>(input.begin(), input.begin() + static_cast<long>(n)));
    uint32_t state = 2463534242u;
    for (int round = 0; round < 64 && !input.empty(); ++round) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        auto mutated = input;
        mutated[state % mutated.size()] ^= static_cast<uint8_t>(1u << (state >> 29));
        mutated[(state >> 8) % mutated.size()] = static_cast<uint8_t>(state >> 16);
        run(mutated);
    }
}

}

int main(int argc, char** argv)
{
    size_t count = 0;
    run({});
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path root(argv[i]);
        if (!std::filesystem::exists(root))
            continue;
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(root)) {
            for (auto& entry : std::filesystem::recursive_directory_iterator(root))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.push_back(root);
        }
        for (auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            run_with_mutations(std::move(data));
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    return 0;
}
