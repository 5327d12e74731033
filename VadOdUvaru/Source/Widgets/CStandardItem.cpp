#include "CStandardItem.h"

#include "CStandardItemModel.h"
#include "NStringCompare.h"

#include <QDate>
#include <QDateTime>
#include <QMetaObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTime>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <typeinfo>

namespace
{
uint64_t sNextSerial = 0;
} // namespace

CStandardItem::CStandardItem() : mSerial(sNextSerial++) {}

CStandardItem::~CStandardItem()
{
    if (mNotedModel != nullptr)
        mNotedModel->mUpdated[mNotedSlot] = nullptr;
}

void CStandardItem::EnsureUpdatedIn(CStandardItemModel* owner)
{
    if (mUpdated)
        return;
    UpdateIcon();
    mUpdated = true;
    owner->NoteItemUpdated(this);
}

void CStandardItem::EnsureUpdated()
{
    if (mUpdated)
        return;
    UpdateIcon();
    mUpdated = true;

    QStandardItemModel* owner = model();
    if (owner == nullptr)
        return;
    if (auto* standard = dynamic_cast<CStandardItemModel*>(owner))
    {
        standard->NoteItemUpdated(this);
        return;
    }
    QPointer<QStandardItemModel> guard(owner);
    QPersistentModelIndex where(index());
    QMetaObject::invokeMethod(
        owner,
        [guard, where]()
        {
            if (guard != nullptr && where.isValid())
                emit guard->dataChanged(where, where);
        },
        Qt::QueuedConnection);
}

QVariant CStandardItem::data(int role) const
{
    const_cast<CStandardItem*>(this)->EnsureUpdated();
    switch (role)
    {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return isCheckable() ? QVariant() : mDisplayValue;
    case Qt::CheckStateRole:
        return isCheckable() ? mDisplayValue : QVariant();
    case Qt::DecorationRole:
        return mDecorationValue;
    default:
        return QStandardItem::data(role);
    }
}

void CStandardItem::setData(const QVariant& value, int role)
{
    switch (role)
    {
    case Qt::CheckStateRole:
        // Qt seeds an unchecked state when an item becomes checkable; the
        // shared value, when there is one, is that state already.
        if (!isCheckable() && mDisplayValue.isValid())
            return;
        mDisplayValue = value;
        UpdateText();
        break;
    case Qt::DisplayRole:
    case Qt::EditRole:
        mDisplayValue = value;
        UpdateText();
        break;
    case Qt::DecorationRole:
        mDecorationValue = value;
        break;
    default:
        QStandardItem::setData(value, role);
        return;
    }
    // A stored value tells the views, as QStandardItem's own values do.
    emitDataChanged();
}

bool CStandardItem::operator<(const QStandardItem& other) const
{
    auto* self = const_cast<CStandardItem*>(this);
    // Rows of one column are mostly of one class: a type test spares the
    // cast on the sort's hot path.
    auto* that = typeid(other) == typeid(*this)
                     ? static_cast<CStandardItem*>(const_cast<QStandardItem*>(&other))
                     : dynamic_cast<CStandardItem*>(const_cast<QStandardItem*>(&other));
    if (that == nullptr)
        return QStandardItem::operator<(other);
    if (sBuildOrder)
        return mSerial < that->mSerial;
    if (sRankOrder && mSortRank >= 0 && that->mSortRank >= 0)
        return mSortRank < that->mSortRank;
    self->EnsureUpdated();
    that->EnsureUpdated();
    return Compare(*that) == kNCompareLessThan;
}

NComparison CStandardItem::Compare(const CStandardItem& other) const
{
    // Either item's sort value counts, so that a row without one sorts the
    // same way whichever side of the comparison it is on.
    if (mSortValue.isValid() || other.mSortValue.isValid())
    {
        NComparison result = CompareValues(mSortValue, other.mSortValue);
        if (result != kNCompareEqualTo)
            return result;
    }
    return CompareValues(mDisplayValue, other.mDisplayValue);
}

namespace
{
template <typename T> NComparison CompareAs(const QVariant& first, const QVariant& second)
{
    return ::CompareValues(first.value<T>(), second.value<T>());
}

NComparison CompareUnits(const char16_t* a, NIndex aSize, const char16_t* b, NIndex bSize, NStringFlags flags)
{
    // Identical leading characters compare equal under every rule, except
    // that a run of digits must be compared whole: skip them, back to the
    // start of the digit run they end in.
    NIndex skip = 0, common = std::min(aSize, bSize);
    while (skip < common && a[skip] == b[skip])
        skip++;
    if ((flags & kNStringNumeric) != 0)
        while (skip > 0 && NUnicodeParser::IsDigit(a[skip - 1]))
            skip--;
    return NStringCompare::CompareCodePoints(
        [a, skip](NIndex n) { return UTF32Char(a[skip + n]); }, aSize - skip,
        [b, skip](NIndex n) { return UTF32Char(b[skip + n]); }, bSize - skip, flags);
}

NComparison CompareUnits(const QString& first, const QString& second, NStringFlags flags)
{
    return CompareUnits(reinterpret_cast<const char16_t*>(first.constData()), NIndex(first.size()),
                        reinterpret_cast<const char16_t*>(second.constData()), NIndex(second.size()), flags);
}
} // namespace

NComparison CStandardItem::CompareText(const QString& first, const QString& second)
{
    return CompareUnits(first, second, kNStringNoCase | kNStringNumeric);
}

NComparison CStandardItem::CompareValues(const QVariant& first, const QVariant& second)
{
    if (!first.isValid())
        return kNCompareGreaterThan;
    if (!second.isValid())
        return kNCompareLessThan;

    switch (first.typeId())
    {
    case QMetaType::Bool:
        return CompareAs<bool>(first, second);
    case QMetaType::Int:
        return CompareAs<int>(first, second);
    case QMetaType::UInt:
        return CompareAs<unsigned int>(first, second);
    case QMetaType::LongLong:
        return CompareAs<qlonglong>(first, second);
    case QMetaType::ULongLong:
        return CompareAs<qulonglong>(first, second);
    case QMetaType::Double:
        return CompareAs<double>(first, second);
    case QMetaType::Float:
        return CompareAs<float>(first, second);
    case QMetaType::QChar:
        return ::CompareValues(first.value<QChar>().unicode(), second.value<QChar>().unicode());
    case QMetaType::QDate:
        return CompareAs<QDate>(first, second);
    case QMetaType::QTime:
        return CompareAs<QTime>(first, second);
    case QMetaType::QDateTime:
        return CompareAs<QDateTime>(first, second);
    case QMetaType::QString:
        // Strings are compared where they stand, without copies.
        if (second.typeId() == QMetaType::QString)
            return CompareText(*static_cast<const QString*>(first.constData()),
                               *static_cast<const QString*>(second.constData()));
        return CompareText(*static_cast<const QString*>(first.constData()), second.toString());
    default:
        return CompareUnits(first.toString(), second.toString(), kNStringNone);
    }
}

namespace
{
// A value read once for a sort: numbers as integers or doubles, texts as
// the UTF-16 units of the item's own string (which the sort leaves alone).
struct SortValue
{
    bool valid;
    uint32_t size;
    union
    {
        int64_t integer;
        uint64_t natural;
        double real;
        const char16_t* text;
    };
};

enum class SortKind
{
    None,
    Integer,
    Natural,
    Real,
    Text
};

SortKind GetSortKind(int type)
{
    switch (type)
    {
    case QMetaType::UnknownType:
        return SortKind::None;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::QChar:
    case QMetaType::QDate:
        return SortKind::Integer;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return SortKind::Natural;
    case QMetaType::Double:
    case QMetaType::Float:
        return SortKind::Real;
    case QMetaType::QString:
        return SortKind::Text;
    default:
        // Times and the rest keep Compare's own conversions.
        return SortKind::None;
    }
}

// Reads a value of the column whose valid values are all of one type, that
// type noted from the first of them. False when the value is of another
// type, of a type the keys do not hold, or compares equal to everything
// (NaN).
bool ReadSortValue(const QVariant& value, int& type, SortValue& result)
{
    result.valid = value.isValid();
    result.size = 0;
    result.integer = 0;
    if (!result.valid)
        return true;
    const int valueType = value.typeId();
    if (type == QMetaType::UnknownType)
    {
        if (GetSortKind(valueType) == SortKind::None)
            return false;
        type = valueType;
    }
    else if (valueType != type)
        return false;
    switch (type)
    {
    case QMetaType::Bool:
        result.integer = value.toBool() ? 1 : 0;
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        result.integer = value.toLongLong();
        break;
    case QMetaType::QChar:
        result.integer = value.value<QChar>().unicode();
        break;
    case QMetaType::QDate:
        result.integer = value.value<QDate>().toJulianDay();
        break;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        result.natural = value.toULongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        result.real = type == QMetaType::Float ? double(value.value<float>()) : value.toDouble();
        return !std::isnan(result.real);
    case QMetaType::QString:
    {
        const auto* text = static_cast<const QString*>(value.constData());
        result.text = reinterpret_cast<const char16_t*>(text->constData());
        result.size = uint32_t(text->size());
        return text->size() <= qsizetype(UINT32_MAX);
    }
    default:
        break;
    }
    return true;
}

// The leading bytes of a sort key.
struct SortPrefix
{
    uint8_t bytes[27];
    uint8_t size = 0;
    uint32_t index = 0;

    bool IsFull() const { return size == sizeof(bytes); }
    void Append(uint8_t byte)
    {
        if (!IsFull())
            bytes[size++] = byte;
    }
};

// A prefix for the sort, past the bytes that all prefixes share: the next
// sixteen bytes as two big-endian words (zero past the prefix's end) and
// the count of its bytes from there.
struct SortEntry
{
    static constexpr size_t kWordBytes = 16;

    SortEntry() = default;
    SortEntry(const SortPrefix& prefix, size_t common)
        : index(prefix.index), size(uint32_t(prefix.size - common))
    {
        for (size_t n = 0; n < kWordBytes; n++)
        {
            uint64_t byte = common + n < prefix.size ? prefix.bytes[common + n] : 0;
            (n < 8 ? high : low) |= byte << (56 - 8 * (n % 8));
        }
    }

    uint64_t high = 0, low = 0;
    uint32_t index = 0;
    uint32_t size = 0;
};

// Appends the bytes of a value in an order that agrees with
// CompareSortValues up to the first byte where two prefixes differ. False
// when nothing may follow: what comes after a text is left to the full
// comparison.
bool AppendSortValue(SortPrefix& prefix, const SortValue& value, SortKind kind)
{
    uint64_t bits = 0;
    switch (kind)
    {
    case SortKind::Integer:
        bits = uint64_t(value.integer) ^ (uint64_t(1) << 63);
        break;
    case SortKind::Natural:
        bits = value.natural;
        break;
    case SortKind::Real:
    {
        // Zeros of both signs are one value.
        double real = value.real == 0 ? 0.0 : value.real;
        std::memcpy(&bits, &real, sizeof(bits));
        bits = (bits >> 63) != 0 ? ~bits : bits | (uint64_t(1) << 63);
        break;
    }
    case SortKind::Text:
    {
        // Characters other than digits as themselves, lowered (plain ASCII
        // only);
        // a run of digits as '0' (every digit stands the same way to every
        // other character), the count of its digits past leading zeros, and
        // those digits. After a run with leading zeros, the full comparison
        // has rules of its own: the prefix ends there.
        const char16_t* text = value.text;
        uint32_t n = 0;
        while (n < value.size && !prefix.IsFull())
        {
            const UTF32Char unit = NUnicodeParser::ToLower(text[n]);
            if (!NUnicodeParser::IsDigit(unit))
            {
                if (unit == 0 || unit >= 0x80)
                    return false;
                prefix.Append(uint8_t(unit));
                n++;
                continue;
            }
            uint32_t start = n;
            while (n < value.size && NUnicodeParser::IsDigit(text[n]))
                n++;
            uint32_t first = start;
            while (first < n && text[first] == '0')
                first++;
            if (n - first > 255)
                return false;
            prefix.Append('0');
            prefix.Append(uint8_t(n - first));
            for (uint32_t digit = first; digit < n; digit++)
                prefix.Append(uint8_t(text[digit]));
            if (first != start)
                return false;
        }
        return false;
    }
    case SortKind::None:
        return true;
    }
    for (int shift = 56; shift >= 0; shift -= 8)
        prefix.Append(uint8_t(bits >> shift));
    return true;
}

NComparison CompareSortValues(const SortValue& a, const SortValue& b, SortKind kind)
{
    if (!a.valid)
        return b.valid ? kNCompareGreaterThan : kNCompareEqualTo;
    if (!b.valid)
        return kNCompareLessThan;
    switch (kind)
    {
    case SortKind::Integer:
        return ::CompareValues(a.integer, b.integer);
    case SortKind::Natural:
        return ::CompareValues(a.natural, b.natural);
    case SortKind::Real:
        return ::CompareValues(a.real, b.real);
    case SortKind::Text:
        return CompareUnits(a.text, NIndex(a.size), b.text, NIndex(b.size), kNStringNoCase | kNStringNumeric);
    case SortKind::None:
        break;
    }
    return kNCompareEqualTo;
}
} // namespace

struct CStandardItem::SortKeys::Data
{
    struct Key
    {
        SortValue sort, display;
    };
    std::vector<Key> keys;
    std::vector<SortPrefix> prefixes;
    int sortType = QMetaType::UnknownType, displayType = QMetaType::UnknownType;
};

CStandardItem::SortKeys::SortKeys(size_t capacity) : mData(std::make_unique<Data>())
{
    mData->keys.reserve(capacity);
    mData->prefixes.reserve(capacity);
}

CStandardItem::SortKeys::~SortKeys() = default;

bool CStandardItem::SortKeys::Add(const CStandardItem& item)
{
    // The values are read and the leading bytes of the key laid out, where a
    // difference orders two keys as Compare does; where they agree, the keys
    // are compared whole.
    Data& data = *mData;
    if (data.keys.size() >= size_t(INT32_MAX))
        return false;
    Data::Key& key = data.keys.emplace_back();
    if (!ReadSortValue(item.mSortValue, data.sortType, key.sort) ||
        !ReadSortValue(item.mDisplayValue, data.displayType, key.display))
        return false;
    SortPrefix& prefix = data.prefixes.emplace_back();
    prefix.index = uint32_t(data.prefixes.size() - 1);
    prefix.Append(key.sort.valid ? 0 : 1);
    if (key.sort.valid && !AppendSortValue(prefix, key.sort, GetSortKind(data.sortType)))
        return true;
    prefix.Append(key.display.valid ? 0 : 1);
    if (key.display.valid)
        AppendSortValue(prefix, key.display, GetSortKind(data.displayType));
    return true;
}

bool CStandardItem::RankForSort(const std::vector<CStandardItem*>& items, std::vector<int32_t>& ranks)
{
    // Compare runs the hooks of the items it compares: so does the sort,
    // before each item's values are read (the hooks make the values).
    SortKeys keys(items.size());
    for (CStandardItem* item : items)
    {
        item->EnsureUpdated();
        if (!keys.Add(*item))
            return false;
    }
    return keys.Rank(ranks);
}

bool CStandardItem::SortKeys::Rank(std::vector<int32_t>& ranks) const
{
    const Data& data = *mData;
    const std::vector<Data::Key>& keys = data.keys;
    const std::vector<SortPrefix>& prefixes = data.prefixes;
    // An item refused by Add leaves a key without a prefix.
    if (keys.size() != prefixes.size())
        return false;
    ranks.assign(keys.size(), 0);
    if (keys.size() < 2)
        return true;

    const SortKind sortKind = GetSortKind(data.sortType), displayKind = GetSortKind(data.displayType);
    auto compare = [&](const Data::Key& x, const Data::Key& y)
    {
        if (x.sort.valid || y.sort.valid)
        {
            NComparison result = CompareSortValues(x.sort, y.sort, sortKind);
            if (result != kNCompareEqualTo)
                return result;
        }
        return CompareSortValues(x.display, y.display, displayKind);
    };

    // The bytes that every prefix begins with decide nothing: the sort
    // looks at the next sixteen, as two words, and at the rest of the
    // prefix only where those agree.
    size_t common = prefixes[0].size;
    for (const SortPrefix& prefix : prefixes)
    {
        size_t limit = std::min<size_t>(common, prefix.size);
        common =
            size_t(std::mismatch(prefix.bytes, prefix.bytes + limit, prefixes[0].bytes).first - prefix.bytes);
    }
    std::vector<SortEntry> entries;
    entries.reserve(prefixes.size());
    for (const SortPrefix& prefix : prefixes)
        entries.emplace_back(prefix, common);

    auto less = [&](const SortEntry& a, const SortEntry& b)
    {
        const size_t size = std::min(a.size, b.size);
        if (a.high != b.high || a.low != b.low)
        {
            // The first byte that differs decides when both prefixes hold it.
            const size_t at = a.high != b.high ? size_t(std::countl_zero(a.high ^ b.high)) / 8
                                               : 8 + size_t(std::countl_zero(a.low ^ b.low)) / 8;
            if (at < size)
                return a.high != b.high ? a.high < b.high : a.low < b.low;
        }
        else if (size > SortEntry::kWordBytes)
        {
            const SortPrefix& first = prefixes[a.index];
            const SortPrefix& second = prefixes[b.index];
            const size_t from = common + SortEntry::kWordBytes;
            int bytes = std::memcmp(first.bytes + from, second.bytes + from, common + size - from);
            if (bytes != 0)
                return bytes < 0;
        }
        return compare(keys[a.index], keys[b.index]) == kNCompareLessThan;
    };
    std::sort(entries.begin(), entries.end(), less);

    int32_t rank = 0;
    ranks[entries[0].index] = 0;
    for (size_t n = 1; n < entries.size(); n++)
    {
        if (less(entries[n - 1], entries[n]))
            rank++;
        ranks[entries[n].index] = rank;
    }
    return true;
}
