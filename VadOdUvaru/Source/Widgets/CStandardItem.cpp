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

NComparison CompareUnits(const QString& first, const QString& second, NStringFlags flags)
{
    const QChar* a = first.constData();
    const QChar* b = second.constData();
    NIndex aSize = NIndex(first.size()), bSize = NIndex(second.size());

    // Identical leading characters compare equal under every rule, except
    // that a run of digits must be compared whole: skip them, back to the
    // start of the digit run they end in.
    NIndex skip = 0, common = std::min(aSize, bSize);
    while (skip < common && a[skip] == b[skip])
        skip++;
    if ((flags & kNStringNumeric) != 0)
        while (skip > 0 && NUnicodeParser::IsDigit(a[skip - 1].unicode()))
            skip--;
    return NStringCompare::CompareCodePoints(
        [a, skip](NIndex n) { return UTF32Char(a[skip + n].unicode()); }, aSize - skip,
        [b, skip](NIndex n) { return UTF32Char(b[skip + n].unicode()); }, bSize - skip, flags);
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
