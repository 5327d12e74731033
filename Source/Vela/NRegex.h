// A compiled PCRE2 pattern (UTF-8, JIT-compiled where the platform allows),
// taken from a per-thread cache of recently used patterns so that searches in
// loops compile each pattern once.
#pragma once

#include "NTypes.h"

#include <cstdint>
#include <memory>
#include <string_view>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

class NRegex
{
public:
    // Compile options (PCRE2's own bits).
    static constexpr uint32_t kCaseless = 0x00000008u;  // PCRE2_CASELESS
    static constexpr uint32_t kDotAll = 0x00000020u;    // PCRE2_DOTALL
    static constexpr uint32_t kMultiline = 0x00000400u; // PCRE2_MULTILINE
    static constexpr uint32_t kLiteral = 0x02000000u;   // PCRE2_LITERAL: the pattern is plain text

    ~NRegex();
    NRegex(const NRegex&) = delete;
    NRegex& operator=(const NRegex&) = delete;

    // The compiled pattern (always in UTF mode) from the calling thread's
    // cache, compiled on a miss; null when the pattern does not compile. The
    // result belongs to the calling thread.
    static std::shared_ptr<NRegex> Get(std::string_view pattern, uint32_t options);

    // Number of capture groups.
    uint32_t GetCaptureCount() const { return mCaptures; }

    // Matches the valid UTF-8 subject from a byte offset, with match options
    // (PCRE2_ANCHORED, PCRE2_NOTEMPTY_ATSTART); true on a match. The offsets
    // of the whole match and its groups are then GetStart/GetEnd (groups that
    // took no part give SIZE_MAX).
    bool Match(const char* subject, size_t size, size_t offset, uint32_t matchOptions = 0);
    size_t GetStart(uint32_t group = 0) const { return group <= mCaptures ? mOffsets[2 * group] : SIZE_MAX; }
    size_t GetEnd(uint32_t group = 0) const
    {
        return group <= mCaptures ? mOffsets[2 * group + 1] : SIZE_MAX;
    }

    // The number of patterns in the calling thread's cache, and its capacity.
    static size_t GetCacheSize();
    static constexpr size_t kCacheCapacity = 64;

private:
    NRegex() = default;

    pcre2_real_code_8* mCode = nullptr;
    pcre2_real_match_data_8* mMatch = nullptr;
    const size_t* mOffsets = nullptr;
    uint32_t mCaptures = 0;
};
