// Runs a fuzz target without libFuzzer: every file of the corpus folder given
// as the first argument, then a fixed number of seeded random inputs (some
// derived from the corpus by mutation), so CI exercises each target under the
// sanitizers with a repeatable run. Set TW_FUZZ_RUNS to change the count.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    std::vector<std::vector<uint8_t>> corpus;
    if (argc > 1 && std::filesystem::is_directory(argv[1]))
    {
        for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    for (const auto& input : corpus)
        LLVMFuzzerTestOneInput(input.data(), input.size());

    long runs = 20000;
    if (const char* env = getenv("TW_FUZZ_RUNS"))
        runs = strtol(env, nullptr, 10);

    std::mt19937_64 random(12345);
    std::vector<uint8_t> buffer;
    for (long n = 0; n < runs; n++)
    {
        if (!corpus.empty() && (n % 2) == 0)
        {
            buffer = corpus[random() % corpus.size()];
            size_t edits = 1 + random() % 8;
            for (size_t e = 0; e < edits && !buffer.empty(); e++)
                buffer[random() % buffer.size()] = uint8_t(random());
            if (random() % 4 == 0 && !buffer.empty())
                buffer.resize(random() % buffer.size());
        }
        else
        {
            buffer.resize(random() % 256);
            for (auto& b : buffer)
                b = uint8_t(random() % 4 == 0 ? (random() % 4 == 0 ? 0 : 0x80 | random()) : random());
        }
        LLVMFuzzerTestOneInput(buffer.data(), buffer.size());
    }
    printf("fuzz: %zu corpus inputs, %ld random inputs\n", corpus.size(), runs);
    return 0;
}
