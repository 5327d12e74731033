// The library window's source list: the fixed panels under their headers,
// the connected devices and the tree of the library's queries. Devices and
// queries are renamed in place with undo ('lpna' with the row's key goes to
// the listeners each time); queries, features and files may be dropped on
// the rows. Library payloads count only when they carry this process's
// token; files and URLs from other programs are imports.
#pragma once

#include "CLibraryDragData.h"
#include "CStandardItemModel.h"
#include "NBroadcaster.h"
#include "NString.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <map>
#include <set>
#include <vector>

class CDeviceManager;
class CFeature;
class CItemLibraryPanel;
class CLibraryAccess;
class CLocationDevice;
class CQuery;

// Broadcast after a rename, argument the row's key (an NString).
inline constexpr NBroadcastMsg kMsgLibraryPanelRenamed = 'lpna';

class CModelLibraryPanels : public CStandardItemModel, public NBroadcaster
{
    Q_OBJECT

public:
    // What the frontmost library window does with a drop; empty handlers
    // are never called.
    using AddFeaturesHandler = std::function<void(const std::vector<CFeature*>&, CQuery* target, bool copy)>;
    using ImportHandler = std::function<void(const QList<QUrl>&, CQuery* target)>;
    using SelectPanelHandler = std::function<void(const NString& key)>;

    CModelLibraryPanels(CLibraryAccess* library, CDeviceManager* devices);
    ~CModelLibraryPanels() override;

    void SetAddFeaturesHandler(const AddFeaturesHandler& handler) { mAddFeatures = handler; }
    void SetImportHandler(const ImportHandler& handler) { mImport = handler; }
    void SetSelectPanelHandler(const SelectPanelHandler& handler) { mSelectPanel = handler; }

    void Rebuild() override;

    CItemLibraryPanel* CreatePanel(Qt::ItemFlags flags, const NString& key, const char* caption,
                                   const char* icon);
    CItemLibraryPanel* CreateDevicePanel(Qt::ItemFlags flags, CLocationDevice* device);
    CItemLibraryPanel* CreateQueryPanel(Qt::ItemFlags flags, CQuery* query);

    CItemLibraryPanel* GetItemForKey(const NString& key) const;
    CItemLibraryPanel* GetItemForDevice(const CLocationDevice* device) const;
    CItemLibraryPanel* GetItemForQuery(const CQuery* query) const;

    static NString GetDeviceKey(const CLocationDevice* device);
    static NString GetQueryKey(const CQuery* query);

    int GetFolderCount() const { return mFolderCount; }
    int GetQueryCount() const { return mQueryCount; }

    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool CanDropMimeData(const QMimeData* mimeData, const QModelIndex& index) override;
    Qt::DropAction GetDropAction(const QMimeData* mimeData, const QModelIndex& index) override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    void RenameDevice(CLocationDevice* device, const NString& name);
    void RenameQuery(CQuery* query, const NString& name);

    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    void AddQueries(QStandardItem* parent, CQuery* container);
    CQuery* GetQueryAt(const QModelIndex& index) const;
    std::vector<CQuery*> GetChildQueries(CQuery* container) const;
    bool IsAncestor(QStandardItem* item, const CQuery* query) const;
    std::vector<CQuery*> GetAllQueries() const;
    std::vector<CQuery*> ReadQueries(const QMimeData* data) const;
    std::vector<CFeature*> ReadFeatures(const QMimeData* data) const;
    bool MoveQueries(const QMimeData* data, CQuery* folder);
    bool AddFeatures(const QMimeData* data, CQuery* target);
    bool ImportUrls(const QMimeData* data, CQuery* target);
    void Renamed(const NString& key);

    CLibraryAccess* mLibrary;
    CDeviceManager* mDevices;
    std::map<NString, CItemLibraryPanel*> mPanels;
    std::set<const CQuery*> mRemoving;
    int mFolderCount = 0;
    int mQueryCount = 0;
    AddFeaturesHandler mAddFeatures;
    ImportHandler mImport;
    SelectPanelHandler mSelectPanel;
};
