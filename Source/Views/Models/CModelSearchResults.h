// The table behind the search-results list: it holds the search query and
// the group of result features that the search panel fills as batches
// arrive, one row a visible member of the group. Two columns (name and
// kind), only the name for an address search, whose rows sort by their
// address parts. Rebuilt when the group's members change, when the query
// changes and when the units change.
//
// Dragged rows: result features stored in the library go as library ids;
// results that are not in the library (the usual case: a search finds
// copies of map data) go as a GPX file written to a private temporary
// folder of the model, named in the payload's URL list, so a drop on a place
// or on the library imports them and a drop outside the program gets the
// file.
#pragma once

#include "CFeatureGroup.h"
#include "CSearchQuery.h"
#include "CStandardItemModel.h"

#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class CFeature;
class CItemSearchResult;
class QTemporaryDir;

class CModelSearchResults : public CStandardItemModel
{
    Q_OBJECT

public:
    CModelSearchResults();
    ~CModelSearchResults() override;

    CSearchQuery* GetQuery() { return &mQuery; }
    CFeatureGroup* GetFeatureGroup() { return &mGroup; }

    // Empties the group (it lets go of the result features) and resets.
    void Clear();

    // The query is an address search: one column.
    bool IsAddressMode() const { return mQuery.IsCategory(kSearchCategoryAddress); }

    void Rebuild() override;

    // The index of the feature's row (column 0); invalid when absent.
    QModelIndex GetIndexOfFeature(const CFeature* feature) const;
    // The feature of an index's row, or none.
    CFeature* GetFeatureOfIndex(const QModelIndex& index) const;
    // The features of the rows of the indexes, each once, in index order.
    std::vector<CFeature*> GetFeaturesOfIndexes(const QModelIndexList& indexes) const;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    // The file name (without folder) of dragged results that are not in the
    // library.
    static QString GetDragFileName();

    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    // Writes the features as GPX into the private folder; the file's path,
    // empty on failure.
    QString WriteDragFile(const std::vector<CFeature*>& features) const;

    CSearchQuery mQuery;
    CFeatureGroup mGroup;
    std::unordered_map<const CFeature*, CItemSearchResult*> mRows;
    mutable std::unique_ptr<QTemporaryDir> mDragFolder;
};
