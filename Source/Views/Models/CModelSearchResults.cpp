/*
 * Lists the features held by the search group, in name and kind columns, or in a single column in
 * address mode. Changes of the group, the search query or the units reset the model, and Rebuild
 * then reads the group anew and refills mRows, which maps each feature to its name cell. Dragged
 * rows leave as library entries when all of them are stored there, and otherwise as one GPX file
 * in a temporary folder that the model keeps.
 */
#include "CModelSearchResults.h"

#include "CEncoderGPX.h"
#include "CFeature.h"
#include "CItemSearchResult.h"
#include "CLibraryDragData.h"
#include "CUnitConverter.h"
#include "ModelColumns.h"
#include "NFile.h"
#include "NFileUtilities.h"
#include "QtConversions.h"

#include <QDir>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <unordered_set>

namespace
{
constexpr int kSearchResultColumnCount = 2;

const ModelColumn kColumns[kSearchResultColumnCount] = {
    {"BrowserName", kSearchResultColumnName, 37},
    {"BrowserKind", kSearchResultColumnKind, 37},
};
} // namespace

CModelSearchResults::CModelSearchResults()
{
    SetModelHeaders(*this, kColumns, kSearchResultColumnCount);
    mQuery.AddListener(this);
    mGroup.AddListener(this);
    CUnitConverter::GetShared()->AddListener(this);
}

CModelSearchResults::~CModelSearchResults()
{
    // Unregistering comes first, so emptying the group in Clear no longer sends a notice to this
    // object.
    RemoveAllBroadcasters();
    mRows.clear();
    Clear();
}

void CModelSearchResults::Clear()
{
    {
        // The group's notice may reset the model while its Qt signals are blocked. The reset after
        // this block is the one the views hear.
        const QSignalBlocker blocker(this);
        mGroup.RemoveAllFeatures();
    }
    ResetModel();
}

void CModelSearchResults::Rebuild()
{
    const std::vector<CFeature*> features = mGroup.GetFeatures(true);
    const bool address = IsAddressMode();
    const int columns = address ? 1 : kSearchResultColumnCount;
    mRows.clear();
    setRowCount(0);
    setColumnCount(columns);
    // Address mode cuts the table to one column, so the second header has to be set again when the
    // mode ends.
    SetModelHeaders(*this, kColumns, columns);
    setRowCount(int(features.size()));
    for (int row = 0; row < int(features.size()); ++row)
        for (int column = 0; column < columns; ++column)
        {
            CFeature* feature = features[size_t(row)];
            auto* cell = new CItemSearchResult(feature, kColumns[column].kind,
                                               Qt::ItemFlags(kColumns[column].flags), address && column == 0);
            setItem(row, column, cell);
            // One entry per feature, its name cell; GetIndexOfFeature therefore returns an index
            // in column 0.
            if (column == 0)
                mRows[feature] = cell;
        }
}

QModelIndex CModelSearchResults::GetIndexOfFeature(const CFeature* feature) const
{
    auto found = mRows.find(feature);
    return found == mRows.end() ? QModelIndex() : found->second->index();
}

CFeature* CModelSearchResults::GetFeatureOfIndex(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    // Any cell of a row leads to the feature, since the name cell is read whatever the index's
    // column.
    auto* cell = dynamic_cast<CItemSearchResult*>(item(index.row(), 0));
    return cell == nullptr ? nullptr : cell->GetFeature();
}

std::vector<CFeature*> CModelSearchResults::GetFeaturesOfIndexes(const QModelIndexList& indexes) const
{
    std::vector<CFeature*> features;
    std::unordered_set<int> rows;
    // Inserting the row fails the second time, so a row selected in both columns gives its feature
    // once.
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.model() == this && rows.insert(index.row()).second)
            if (CFeature* feature = GetFeatureOfIndex(index))
                features.push_back(feature);
    return features;
}

QStringList CModelSearchResults::mimeTypes() const
{
    return {QString::fromLatin1(kLibraryFeaturesMimeType), QString::fromLatin1(kUriListMimeType)};
}

QString CModelSearchResults::GetDragFileName() { return QStringLiteral("Search Results.gpx"); }

QMimeData* CModelSearchResults::mimeData(const QModelIndexList& indexes) const
{
    // Only the name column's cells stand for their rows.
    QModelIndexList names;
    for (const QModelIndex& index : indexes)
        if (index.column() == 0)
            names.append(index);
    const std::vector<CFeature*> features = GetFeaturesOfIndexes(names);
    if (features.empty())
        return nullptr;

    std::vector<CLibraryDragEntry> stored;
    for (CFeature* feature : features)
        if (feature->GetId() != 0)
            stored.push_back({feature->GetId(), feature->GetClass()});
    // All or nothing: if two of three dragged results have an id, 2 differs from 3 and all three
    // go into the file, so the drop never loses one.
    if (stored.size() == features.size())
        return CLibraryDragData::Create(QString::fromLatin1(kLibraryFeaturesMimeType), stored);

    // Copies of map data: every dragged result goes in the file.
    const QString path = WriteDragFile(features);
    if (path.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    return data;
}

QString CModelSearchResults::WriteDragFile(const std::vector<CFeature*>& features) const
{
    // Made at the first file drag and then reused. QTemporaryDir deletes its folder when
    // destroyed, so it is a member: the receiver may read the file after mimeData has returned.
    // Each drag writes to the same file name.
    if (mDragFolder == nullptr || !mDragFolder->isValid())
        mDragFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/Tarnwick-XXXXXX"));
    // An empty path, here and on the failures below, makes mimeData return null, so there is no
    // drag payload.
    if (!mDragFolder->isValid())
        return QString();
    // The encoder takes CLibraryObject pointers, and a vector of CFeature pointers does not
    // convert as a whole.
    std::vector<CLibraryObject*> objects(features.begin(), features.end());
    NData bytes;
    CEncoderGPX encoder;
    if (encoder.Encode(bytes, objects) != kNoErr)
        return QString();
    const QString path = mDragFolder->filePath(GetDragFileName());
    if (NFileUtilities::SetFileData(NFile(ToNString(path)), bytes) != kNoErr)
        return QString();
    return path;
}

void CModelSearchResults::DoMessage(NBroadcastMsg message, void* param)
{
    switch (message)
    {
    case kMsgGroupModified:
        // Only this model's own group counts; a notice from another group changes nothing.
        if (param == &mGroup)
            ResetModel();
        break;
    case kMsgSearchQueryModified:
        if (param == &mQuery)
            ResetModel();
        break;
    case kMsgUnitConverterChanged:
        // The cells are made anew rather than rewritten, so mRows gets new items too.
        ResetModel();
        break;
    default:
        CStandardItemModel::DoMessage(message, param);
        break;
    }
}
