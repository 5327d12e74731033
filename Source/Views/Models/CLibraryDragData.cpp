/*
 * Turns library entries into bytes for a drag and back again. Create writes them through Encode
 * with this process's token; Read and IsOwnPayload go through Decode, which returns the whole list
 * or nothing. The entries carry ids, not pointers, so the receiver has to look the objects up.
 */
#include "CLibraryDragData.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QRandomGenerator>

namespace
{
// Token and count, then one id and kind per entry.
constexpr qsizetype kHeaderSize = 8 + 4;
// Both sizes must match the integer types Encode streams: three entries take 12 + 3 * 12 = 48
// bytes.
constexpr qsizetype kEntrySize = 8 + 4;
} // namespace

uint64_t CLibraryDragData::GetToken()
{
    static const uint64_t token = []
    {
        uint64_t value = 0;
        // Zero is drawn again, so a payload with token 0 is not accepted.
        while (value == 0)
            value = QRandomGenerator::system()->generate64();
        return value;
    }();
    return token;
}

QByteArray CLibraryDragData::Encode(uint64_t token, const std::vector<CLibraryDragEntry>& entries)
{
    QByteArray bytes;
    bytes.reserve(kHeaderSize + kEntrySize * qsizetype(entries.size()));
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << quint64(token) << quint32(entries.size());
    for (const CLibraryDragEntry& entry : entries)
        stream << qint64(entry.id) << qint32(entry.kind);
    return bytes;
}

std::vector<CLibraryDragEntry> CLibraryDragData::Decode(const QByteArray& bytes)
{
    if (bytes.size() < kHeaderSize)
        return {};
    QDataStream stream(bytes);
    stream.setByteOrder(QDataStream::BigEndian);
    quint64 token = 0;
    quint32 count = 0;
    stream >> token >> count;
    // The count is checked against the real length before the vector is sized by it. A payload of
    // 30 bytes fails even with count 1: 18 / 12 is 1, but 6 bytes are left over.
    if (token != GetToken() || qsizetype(count) != (bytes.size() - kHeaderSize) / kEntrySize ||
        (bytes.size() - kHeaderSize) % kEntrySize != 0)
        return {};
    std::vector<CLibraryDragEntry> entries(count);
    for (CLibraryDragEntry& entry : entries)
    {
        qint64 id = 0;
        qint32 kind = 0;
        stream >> id >> kind;
        entry = CLibraryDragEntry{id, kind};
    }
    if (stream.status() != QDataStream::Ok)
        return {};
    return entries;
}

QMimeData* CLibraryDragData::Create(const QString& mimeType, const std::vector<CLibraryDragEntry>& entries)
{
    if (entries.empty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(mimeType, Encode(GetToken(), entries));
    return data;
}

std::vector<CLibraryDragEntry> CLibraryDragData::Read(const QMimeData* mimeData, const QString& mimeType)
{
    if (mimeData == nullptr || !mimeData->hasFormat(mimeType))
        return {};
    return Decode(mimeData->data(mimeType));
}

bool CLibraryDragData::IsOwnPayload(const QMimeData* mimeData, const QString& mimeType)
{
    // A payload with the right token but no entries counts as not own.
    return !Read(mimeData, mimeType).empty();
}
