// The table behind the library window's feature list: one row per feature of
// the shown query (or of the whole library when none is shown), in five
// columns of CItemQueryFeature (name cells made with the rows, the others on
// first use). A modified feature rewrites its own row; the
// model is reset only when the set of features changes, so the views keep
// their selection and scroll position. Rows drag out as library features;
// names are edited in place with undo.
#pragma once

#include "CStandardItemModel.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CFeature;
class CFeatureGroup;
class CItemQueryFeature;
class CLibraryAccess;
class CQuery;

inline constexpr int kQueryFeatureColumnCount = 5;

class CModelQueryFeatures : public CStandardItemModel
{
    Q_OBJECT

public:
    explicit CModelQueryFeatures(CLibraryAccess* library);
    ~CModelQueryFeatures() override;

    // The query shown, or none for every feature of the library; refreshes.
    void SetQuery(CQuery* query);
    CQuery* GetQuery() const { return mQuery; }

    // The group whose selection the browsers keep in step with theirs; its
    // changes reset the model, a change of one member rewrites its row. Its
    // members follow the model's features, and the rows leave out the
    // members that its filter hides.
    void SetGroup(CFeatureGroup* group);
    CFeatureGroup* GetGroup() const { return mGroup; }

    // Re-reads the features; resets the model when they are not the same
    // set as before.
    void Refresh();

    void Rebuild() override;

    // The features of the rows, and every feature of the query (the hidden
    // ones too).
    const std::vector<CFeature*>& GetFeatures() const { return mFeatures; }
    const std::vector<CFeature*>& GetAllFeatures() const { return mAllFeatures; }

    // The index of the feature's row (column 0); invalid when absent.
    QModelIndex GetIndexOfFeature(const CFeature* feature) const;

    // The feature a row shows (rows follow the sort, not GetFeatures' order),
    // or none.
    CFeature* GetFeatureAtRow(int row) const;

    // The features of the rows of the indexes, each once, in index order.
    std::vector<CFeature*> GetFeaturesOfIndexes(const QModelIndexList& indexes) const;

    // The item of the feature's column 0, or none.
    CItemQueryFeature* GetItemOfFeature(const CFeature* feature) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    // Renames with an undo action "UndoRename" when the name differs.
    void RenameFeature(CFeature* feature, const NString& name);

    // Rewrites the texts of the feature's row in place.
    void RefreshRow(const CFeature* feature);

    // Bumped when every text has to be made again (units changed).
    uint32_t GetTextGeneration() const { return mTextGeneration; }

    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    std::vector<CFeature*> ReadFeatures() const;
    QStandardItem* EnsureCell(int row, int column) const;
    void SetFeatures(std::vector<CFeature*> features);
    void RemoveFeatures(const std::vector<CFeature*>& removed);
    void RewriteAllTexts();
    void ShowUnhidden();

    CLibraryAccess* mLibrary;
    CQuery* mQuery = nullptr;
    CFeatureGroup* mGroup = nullptr;
    std::vector<CFeature*> mFeatures;
    std::vector<CFeature*> mAllFeatures;
    bool mSettingGroup = false;
    std::unordered_map<const CFeature*, CItemQueryFeature*> mRowIndex;
    uint32_t mTextGeneration = 0;
};
