// What sleeping to a frame deadline costs on this machine with nothing else
// done: N threads each wake every 5 ms on an absolute deadline, as the
// lighting threads do, for a few seconds. Prints one JSON object with the
// process's CPU time in percent of one core and how many wakes came within
// 1 ms of their deadline.
//
//     floor_wake [THREADS] [SECONDS]
#include <sys/resource.h>

#include <atomic>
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
    std::atomic<int> onTime{0};
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([frames, start, period, &onTime] {
            auto deadline = start;
            int within = 0;
            for (int n = 0; n < frames; ++n) {
                deadline += period;
                std::this_thread::sleep_until(deadline);
                within +=
                    std::chrono::steady_clock::now() - deadline < std::chrono::milliseconds(1);
            }
            onTime += within;
        });
    for (std::thread &t : pool)
        t.join();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("{\"threads\": %d, \"wakeupsPerSecond\": %.0f, \"cpuPercent\": %.3f, "
                "\"within1msPercent\": %.2f}\n",
                threads, threads * frames / wall, (CpuSeconds() - cpuBefore) / wall * 100.0,
                100.0 * onTime / (threads * frames));
    return 0;
}
