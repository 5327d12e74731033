// The full-text word splitter "SQLiteTokeniserTWDB" of map layer files, an
// FTS3/FTS4 tokenizer module, and its registration on a connection.
#pragma once

#include "NTypes.h"

struct sqlite3;
class NDBHandle;

inline constexpr const char* kSQLiteWordTokenizerName = "SQLiteTokeniserTWDB";

// The tokenizer interface of SQLite's FTS3 module (version 0).
struct sqlite3_tokenizer_module;
struct sqlite3_tokenizer
{
    const sqlite3_tokenizer_module* pModule;
};
struct sqlite3_tokenizer_cursor
{
    sqlite3_tokenizer* pTokenizer;
};
struct sqlite3_tokenizer_module
{
    int iVersion;
    int (*xCreate)(int argc, const char* const* argv, sqlite3_tokenizer** tokenizer);
    int (*xDestroy)(sqlite3_tokenizer* tokenizer);
    int (*xOpen)(sqlite3_tokenizer* tokenizer, const char* input, int bytes,
                 sqlite3_tokenizer_cursor** cursor);
    int (*xClose)(sqlite3_tokenizer_cursor* cursor);
    int (*xNext)(sqlite3_tokenizer_cursor* cursor, const char** token, int* bytes, int* startOffset,
                 int* endOffset, int* position);
};

// The module: words are maximal runs of ASCII letters, digits and
// underscores, handed out lower-cased with accents folded.
extern const sqlite3_tokenizer_module SQLiteWordTokenizer;

// Registers the tokenizer on the connection, then closes the doors a crafted
// database could use: the two-argument fts3_tokenizer() is switched off,
// the schema is not trusted and the connection is defensive. Answers
// SQLite's result code.
int RegisterWordTokenizer(sqlite3* connection);
int RegisterWordTokenizer(const NDBHandle& handle);
