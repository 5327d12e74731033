// The item base of every list and tree of the program: texts and icons are
// filled lazily through hooks, and items sort by an optional sort value
// before their display value.
#pragma once

#include "NTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <QStandardItem>
#include <QVariant>

class CStandardItemModel;

class CStandardItem : public QStandardItem
{
public:
    CStandardItem();
    ~CStandardItem() override;

    // Assign the value only.
    void SetDisplayValue(const QVariant& value) { mDisplayValue = value; }
    void SetDecorationValue(const QVariant& value) { mDecorationValue = value; }
    void SetSortValue(const QVariant& value) { mSortValue = value; }

    const QVariant& GetDisplayValue() const { return mDisplayValue; }
    const QVariant& GetDecorationValue() const { return mDecorationValue; }
    const QVariant& GetSortValue() const { return mSortValue; }

    // Runs the icon hook once. The model hears of the change after the
    // current call has returned (never from inside data()).
    void EnsureUpdated();
    bool IsUpdated() const { return mUpdated; }

    QVariant data(int role = Qt::UserRole + 1) const override;
    void setData(const QVariant& value, int role = Qt::UserRole + 1) override;
    bool operator<(const QStandardItem& other) const override;

    // -1, 0 or 1: the sort values first (when either item has one), then
    // the display values.
    virtual NComparison Compare(const CStandardItem& other) const;

    // -1, 0 or 1. Invalid values sort last; the first value's type decides
    // how both compare; strings in natural text order.
    static NComparison CompareValues(const QVariant& first, const QVariant& second);

    // Natural text order: A to Z compared as a to z, runs of ASCII digits
    // by their value.
    static NComparison CompareText(const QString& first, const QString& second);

    // True when Compare orders items by the rules above. The model's sort
    // then ranks such items from keys read once per item; a class whose
    // Compare follows other rules returns false, and is compared pair by
    // pair.
    virtual bool SortsByValues() const { return true; }

protected:
    virtual void UpdateIcon() {}
    virtual void UpdateText() {}

private:
    friend class CStandardItemModel;

    // While set, items order by when they were made (see
    // CStandardItemModel::RestoreBuildOrder).
    static inline bool sBuildOrder = false;

    // While set, items of a rank order by it (see RankForSort).
    static inline bool sRankOrder = false;

    // Gives each of the sibling items a rank (ranks[n] for items[n], from 0
    // up without gaps) that orders them as Compare does, equal items sharing
    // one, from keys read once per item. False when their values are of
    // mixed or unusual types (Compare then decides).
    static bool RankForSort(const std::vector<CStandardItem*>& items, std::vector<int32_t>& ranks);

    // The keys of RankForSort, read one item at a time, so that a caller
    // walking the items reads each while it is at hand.
    class SortKeys
    {
    public:
        explicit SortKeys(size_t capacity);
        ~SortKeys();
        SortKeys(const SortKeys&) = delete;
        SortKeys& operator=(const SortKeys&) = delete;

        // Reads the key of the next item, whose hook has run. False when
        // the items cannot be ranked from keys (see RankForSort).
        bool Add(const CStandardItem& item);
        // The ranks of the items added, in the order they were added; false
        // once Add has refused one.
        bool Rank(std::vector<int32_t>& ranks) const;

    private:
        struct Data;
        std::unique_ptr<Data> mData;
    };

    // EnsureUpdated for an item of that model.
    void EnsureUpdatedIn(CStandardItemModel* owner);

    // What a sort reads of each item lies together, at the item's start.
    bool mUpdated = false;
    int32_t mSortRank = -1;
    QVariant mSortValue;
    QVariant mDisplayValue;
    uint64_t mSerial;
    // The model whose pending notices hold this item, and where.
    CStandardItemModel* mNotedModel = nullptr;
    size_t mNotedSlot = 0;
    QVariant mDecorationValue;
};
