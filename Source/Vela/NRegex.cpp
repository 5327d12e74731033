// Compiles patterns through PCRE2 and keeps the results in a least-recently-used cache for each
// thread. Get looks up options and pattern together, compiles on a miss and evicts the oldest
// entry beyond the capacity. Match writes its offsets into the match data owned by the regex,
// where GetStart and GetEnd read them until the next Match. The code unit width must be defined
// before pcre2.h is included.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "NRegex.h"

#include <pcre2.h>

#include <cstring>
#include <list>
#include <string>
#include <unordered_map>

// The header repeats these values without including pcre2.h, and mOffsets reads PCRE2_SIZE entries
// as size_t.
static_assert(NRegex::kCaseless == PCRE2_CASELESS && NRegex::kDotAll == PCRE2_DOTALL &&
              NRegex::kMultiline == PCRE2_MULTILINE && NRegex::kLiteral == PCRE2_LITERAL &&
              sizeof(PCRE2_SIZE) == sizeof(size_t));

namespace
{
// List iterators stay valid when other entries come and go, so the index can hold them.
struct Cache
{
    using Entry = std::pair<std::string, std::shared_ptr<NRegex>>;
    std::list<Entry> order; // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
};

Cache& GetCache()
{
    thread_local Cache sCache;
    return sCache;
}

// The calling thread's match context, with a JIT stack large enough for
// long subjects.
pcre2_match_context* GetMatchContext()
{
    struct Context
    {
        pcre2_match_context* context = pcre2_match_context_create(nullptr);
        pcre2_jit_stack* stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
        Context()
        {
            if (context != nullptr && stack != nullptr)
                pcre2_jit_stack_assign(context, nullptr, stack);
        }
        ~Context()
        {
            // The context refers to the stack, so it goes first. Both calls accept null.
            pcre2_match_context_free(context);
            pcre2_jit_stack_free(stack);
        }
    };
    thread_local Context sContext;
    return sContext.context;
}
} // namespace

NRegex::~NRegex()
{
    pcre2_match_data_free(mMatch);
    pcre2_code_free(mCode);
}

std::shared_ptr<NRegex> NRegex::Get(std::string_view pattern, uint32_t options)
{
    Cache& cache = GetCache();
    std::string key;
    key.reserve(pattern.size() + 5);
    // The four raw option bytes come first, so one pattern compiled with different options gets
    // separate entries.
    key.append(reinterpret_cast<const char*>(&options), sizeof(options));
    key.append(pattern);

    auto found = cache.index.find(key);
    if (found != cache.index.end())
    {
        // Splicing relinks the node without copying it, so the iterator in the index remains
        // valid.
        cache.order.splice(cache.order.begin(), cache.order, found->second);
        return found->second->second;
    }

    int error;
    PCRE2_SIZE errorOffset;
    // The UTF check is turned off, so the pattern must already be valid UTF-8.
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     options | PCRE2_UTF | PCRE2_NO_UTF_CHECK, &error, &errorOffset, nullptr);
    std::shared_ptr<NRegex> regex;
    if (code != nullptr)
    {
        regex.reset(new NRegex());
        regex->mCode = code;
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE); // the interpreter runs where JIT is unavailable
        pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &regex->mCaptures);
        regex->mMatch = pcre2_match_data_create_from_pattern(code, nullptr);
        // This failure is not cached, so a later call tries again; the destructor frees the
        // compiled code.
        if (regex->mMatch == nullptr)
            return nullptr;
        regex->mOffsets = pcre2_get_ovector_pointer(regex->mMatch);
    }

    // Patterns that fail to compile are cached too, as null.
    cache.order.emplace_front(key, regex);
    cache.index[key] = cache.order.begin();
    if (cache.order.size() > kCacheCapacity)
    {
        // The index entry goes first because its key is read from the list node. A 65th pattern
        // pushes out the one unused longest, though callers still holding it keep it alive.
        cache.index.erase(cache.order.back().first);
        cache.order.pop_back();
    }
    return regex;
}

bool NRegex::Match(const char* subject, size_t size, size_t offset, uint32_t matchOptions)
{
    // PCRE2 returns the highest matched group plus one, so a match without groups gives 1. No
    // match and errors are negative, and both return false.
    int rc = pcre2_match(mCode, reinterpret_cast<PCRE2_SPTR>(subject), size, offset,
                         matchOptions | PCRE2_NO_UTF_CHECK, mMatch, GetMatchContext());
    // rc 0 means the offsets did not fit, which cannot happen with match
    // data made from the pattern.
    return rc > 0;
}

size_t NRegex::GetCacheSize() { return GetCache().order.size(); }
