// The drag payload of library objects (features, queries, search results):
// a random token of this process, then the 64-bit library id and the kind of
// each object. Only payloads carrying this process's token are read back;
// anything else (another program, a second instance) reads as empty.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class QMimeData;

inline constexpr char kLibraryFeaturesMimeType[] = "application/x-tarnwick-library-features";
inline constexpr char kLibraryQueriesMimeType[] = "application/x-tarnwick-library-queries";
inline constexpr char kUriListMimeType[] = "text/uri-list";

struct CLibraryDragEntry
{
    int64_t id = 0;
    int32_t kind = 0;

    bool operator==(const CLibraryDragEntry& other) const = default;
};

class CLibraryDragData
{
public:
    // The token of this process, chosen at random on first use.
    static uint64_t GetToken();

    static QByteArray Encode(uint64_t token, const std::vector<CLibraryDragEntry>& entries);

    // The entries of the bytes when they carry this process's token and are
    // well formed; else none.
    static std::vector<CLibraryDragEntry> Decode(const QByteArray& bytes);

    // New MIME data holding the entries under the type; none for no entries.
    static QMimeData* Create(const QString& mimeType, const std::vector<CLibraryDragEntry>& entries);

    // The entries stored under the type, read as Decode does.
    static std::vector<CLibraryDragEntry> Read(const QMimeData* mimeData, const QString& mimeType);

    // True when the data holds the type with this process's token.
    static bool IsOwnPayload(const QMimeData* mimeData, const QString& mimeType);
};
