// What sleeping to a frame deadline costs on this machine with nothing else
// done: N threads each wake every 5 ms on an absolute deadline, as the
// lighting threads do, for a few seconds. Prints one JSON object with the
// process's CPU time in percent of one core.
//
//     floor_wake [THREADS] [SECONDS]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const int threads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const auto period = std::chrono::milliseconds(5);
    const int frames = seconds * 200;
    const double cpuBefore = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([frames, start, period] {
            auto deadline = start;
            for (int n = 0; n < frames; ++n) {
                deadline += period;
                std::this_thread::sleep_until(deadline);
            }
        });
    for (std::thread &t : pool)
        t.join();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("{\"threads\": %d, \"wakeupsPerSecond\": %.0f, \"cpuPercent\": %.3f}\n", threads,
                threads * frames / wall, (CpuSeconds() - cpuBefore) / wall * 100.0);
    return 0;
}
