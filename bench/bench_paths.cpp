// Cost of mapping device paths to host paths and of one FileInfo search, as
// the folder scanner and unique_file_path do once per entry. The device's
// cards come from the host's mount table here (TELLMARK_CARDS unset), the
// case where rebuilding the table means reading /proc/self/mounts.
#include "core/FileInfo.h"
#include "core/HostPath.h"
#include "platform/DeviceNamespace.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

struct Device {
    Device()
    {
        root = std::filesystem::temp_directory_path() / "tellmark-bench-paths";
        std::filesystem::create_directories(root / "My Documents" / "My Audio Notes");
        setenv("TELLMARK_DEVICE", root.c_str(), 1);
        unsetenv("TELLMARK_CARDS");
        setenv("USER", "root", 0); // removable mounts are looked for under /media/$USER
    }
    ~Device() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

void BM_HostPath(benchmark::State& state)
{
    Device device;
    for (auto _ : state)
        benchmark::DoNotOptimize(os::host_path(u"\\My Documents\\My Audio Notes\\Record 2026-12-12.mp3"));
}
BENCHMARK(BM_HostPath);

void BM_TableRebuiltEachTime(benchmark::State& state)
{
    Device device;
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::DeviceNamespace::from_environment().to_host(u"\\My Documents\\x.mp3"));
}
BENCHMARK(BM_TableRebuiltEachTime);

void BM_FileInfo(benchmark::State& state)
{
    Device device;
    for (auto _ : state)
        benchmark::DoNotOptimize(os::FileInfo(u"\\My Documents\\My Audio Notes").exists());
}
BENCHMARK(BM_FileInfo);

}
