// The test suite's run of a fuzz target, without libFuzzer: every file of
// the target's corpus (seeds and kept regression inputs), then deterministic
// byte mutations of them, each handed to LLVMFuzzerTestOneInput. A fault
// ends the process as it would end the fuzzer (under the sanitizer build, the
// sanitizers' report); the run stops after the mutation count or the time
// budget, whichever comes first.
//
// Usage: fuzz_replay_<target> CORPUS_FOLDER [MUTATIONS [SECONDS]]
// With VORNEL_FUZZ_REPLAY_DUMP set to a file name, each mutated input is
// written there before it runs, so the input of a fault is left behind.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

// A fixed-seed generator, so a failing mutation is found again by running
// the same command.
class CRandom
{
public:
    std::uint64_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }

private:
    std::uint64_t m_state = 0x9E3779B97F4A7C15ull;
};

constexpr std::size_t kMaxLength = 65536;

void Mutate(Bytes &bytes, const std::vector<Bytes> &corpus, CRandom &random)
{
    static const std::uint8_t kInteresting[] = {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFE, 0xFF,
                                                '"',  '{',  '}',  '[',  ']',  ',',  ':',
                                                '-',  '0',  '9',  '\\', '\n', '.'};
    const int steps = 1 + static_cast<int>(random.Below(4));
    for (int s = 0; s < steps; ++s) {
        const std::size_t at = random.Below(bytes.size() + 1);
        switch (random.Below(7)) {
        case 0: // flip a bit
            if (!bytes.empty())
                bytes[at % bytes.size()] ^= static_cast<std::uint8_t>(1u << random.Below(8));
            break;
        case 1: // an interesting byte in place of one
            if (!bytes.empty())
                bytes[at % bytes.size()] = kInteresting[random.Below(sizeof kInteresting)];
            break;
        case 2: // a random byte inserted
            if (bytes.size() < kMaxLength)
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             static_cast<std::uint8_t>(random.Next()));
            break;
        case 3: { // a run removed
            if (bytes.empty())
                break;
            const std::size_t from = at % bytes.size();
            const std::size_t n = 1 + random.Below(std::min<std::size_t>(16, bytes.size() - from));
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                        bytes.begin() + static_cast<std::ptrdiff_t>(from + n));
            break;
        }
        case 4: { // a run repeated
            if (bytes.empty() || bytes.size() >= kMaxLength)
                break;
            const std::size_t from = at % bytes.size();
            const std::size_t n = 1 + random.Below(std::min<std::size_t>(64, bytes.size() - from));
            const Bytes run(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                            bytes.begin() + static_cast<std::ptrdiff_t>(from + n));
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(from), run.begin(), run.end());
            break;
        }
        case 5: { // cut short
            bytes.resize(at);
            break;
        }
        default: { // the tail of another input spliced in
            const Bytes &other = corpus[random.Below(corpus.size())];
            if (other.empty())
                break;
            const std::size_t from = random.Below(other.size());
            bytes.resize(at);
            bytes.insert(bytes.end(), other.begin() + static_cast<std::ptrdiff_t>(from),
                         other.end());
            break;
        }
        }
    }
    if (bytes.size() > kMaxLength)
        bytes.resize(kMaxLength);
}

void Run(const Bytes &bytes)
{
    // A copy of exactly the input's length, so a read past its end is caught
    // under the address sanitizer as libFuzzer would catch it.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    LLVMFuzzerTestOneInput(copy.get(), bytes.size());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER [MUTATIONS [SECONDS]]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const long mutations = argc > 2 ? std::atol(argv[2]) : 2000;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 5.0;

    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "%s: no inputs in %s\n", argv[0], folder.c_str());
        return 2;
    }

    std::vector<Bytes> corpus;
    for (const auto &file : files) {
        std::ifstream in(file, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "input %s\n", file.filename().c_str());
        Run(corpus.back());
    }

    const char *dump = std::getenv("VORNEL_FUZZ_REPLAY_DUMP");
    const auto start = std::chrono::steady_clock::now();
    CRandom random;
    long done = 0;
    for (; done < mutations; ++done) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
            seconds)
            break;
        const std::size_t pick = random.Below(corpus.size());
        Bytes bytes = corpus[pick];
        Mutate(bytes, corpus, random);
        if (dump != nullptr && *dump != '\0') {
            std::ofstream out(dump, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char *>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        Run(bytes);
    }
    std::fprintf(stderr, "%zu inputs, %ld mutations\n", corpus.size(), done);
    return 0;
}
