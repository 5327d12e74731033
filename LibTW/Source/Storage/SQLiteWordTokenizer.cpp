#include "SQLiteWordTokenizer.h"

#include "NDBHandle.h"
#include "NString.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
// "(\b\w+)" in UTF-8 mode with the default tables: \w is ASCII only. Bytes
// that are not valid UTF-8 never match, so text from any file is safe.
pcre2_code* GetWordPattern()
{
    static pcre2_code* pattern = []
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        return pcre2_compile(reinterpret_cast<PCRE2_SPTR>("(\\b\\w+)"), PCRE2_ZERO_TERMINATED,
                             PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    }();
    return pattern;
}

struct Cursor
{
    sqlite3_tokenizer_cursor base;
    std::string input;
    size_t index = 0;
    std::string token;
    std::vector<std::pair<int, int>> words;
};

int Create(int, const char* const*, sqlite3_tokenizer** tokenizer)
{
    sqlite3_tokenizer* made = static_cast<sqlite3_tokenizer*>(sqlite3_malloc(sizeof(sqlite3_tokenizer)));
    if (made == nullptr)
        return SQLITE_NOMEM;
    memset(made, 0, sizeof(*made));
    *tokenizer = made;
    return SQLITE_OK;
}

int Destroy(sqlite3_tokenizer* tokenizer)
{
    sqlite3_free(tokenizer);
    return SQLITE_OK;
}

// Byte length of the UTF-8 character that starts at p (1 for a stray byte).
size_t GetCharacterLength(const std::string& text, size_t at)
{
    size_t end = at + 1;
    while (end < text.size() && (uint8_t(text[end]) & 0xC0) == 0x80)
        end++;
    return end - at;
}

int OpenCursor(sqlite3_tokenizer*, const char* input, int bytes, sqlite3_tokenizer_cursor** cursor)
{
    Cursor* made = new (std::nothrow) Cursor();
    if (made == nullptr)
        return SQLITE_NOMEM;
    if (input != nullptr)
        made->input.assign(input, bytes < 0 ? strlen(input) : size_t(bytes));

    pcre2_code* pattern = GetWordPattern();
    pcre2_match_data* match =
        pattern != nullptr ? pcre2_match_data_create_from_pattern(pattern, nullptr) : nullptr;
    if (match == nullptr && pattern != nullptr)
    {
        delete made;
        return SQLITE_NOMEM;
    }
    const std::string& text = made->input;
    size_t start = 0;
    while (match != nullptr && start < text.size())
    {
        int found = pcre2_match(pattern, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0,
                                match, nullptr);
        if (found < 2)
            break;
        PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(match);
        made->words.emplace_back(int(offsets[2]), int(offsets[3]));
        // The next search starts at the character after the match, so a word
        // that ends before a non-ASCII letter does not end the search.
        size_t end = offsets[1];
        start = end < text.size() ? end + GetCharacterLength(text, end) : end;
    }
    pcre2_match_data_free(match);
    *cursor = &made->base;
    return SQLITE_OK;
}

int CloseCursor(sqlite3_tokenizer_cursor* cursor)
{
    delete reinterpret_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

int Next(sqlite3_tokenizer_cursor* base, const char** token, int* bytes, int* startOffset, int* endOffset,
         int* position)
{
    Cursor* cursor = reinterpret_cast<Cursor*>(base);
    if (cursor->index >= cursor->words.size())
        return SQLITE_DONE;
    auto [start, end] = cursor->words[cursor->index];
    NString word(cursor->input.data() + start, NIndex(end - start), kNStringEncodingUTF8);
    word.Transform(kNStringToLower | kNStringFoldAccents);
    cursor->token = word.GetUTF8();
    *token = cursor->token.data();
    *bytes = int(cursor->token.size());
    *startOffset = start;
    *endOffset = end;
    *position = int(cursor->index);
    cursor->index++;
    return SQLITE_OK;
}
} // namespace

static_assert(offsetof(Cursor, base) == 0);

const sqlite3_tokenizer_module SQLiteWordTokenizer = {0, Create, Destroy, OpenCursor, CloseCursor, Next};

int RegisterWordTokenizer(sqlite3* connection)
{
    if (connection == nullptr)
        return SQLITE_MISUSE;
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(connection, "SELECT fts3_tokenizer(?, ?)", -1, &statement, nullptr);
    if (result != SQLITE_OK)
        return result;
    // SQLite takes the module's address as a blob of a pointer's width.
    const sqlite3_tokenizer_module* module = &SQLiteWordTokenizer;
    sqlite3_bind_text(statement, 1, kSQLiteWordTokenizerName, -1, SQLITE_STATIC);
    sqlite3_bind_blob(statement, 2, &module, sizeof(module), SQLITE_TRANSIENT);
    sqlite3_step(statement);
    result = sqlite3_finalize(statement);

    // A bound pointer still registers; a pointer written in SQL text (from a
    // crafted schema or trigger) no longer can.
    sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    return result;
}

int RegisterWordTokenizer(const NDBHandle& handle) { return RegisterWordTokenizer(handle.GetHandle()); }
