// A library panel of titled groups of map-pack tiles in a scrolling column,
// with one selection across all the groups. Subclasses answer a selection
// and an opened tile.
#pragma once

#include "CLibraryPanel.h"

#include <vector>

class CMapPack;
class CScrollArea;
class CWidgetAsset;
class CWidgetAssetGroup;
class CWidgetHeaderBar;

class CPanelAssetGroup : public CLibraryPanel
{
    Q_OBJECT

public:
    explicit CPanelAssetGroup(QWidget* parent = nullptr);
    ~CPanelAssetGroup() override;

    // Nothing for no packs; else a header bar titled with the localised key
    // and a group of the packs under it.
    void AddGroup(const char* titleKey, const std::vector<CMapPack*>& packs);
    // Keeps the groups at the top (only once there is a group).
    void AddStretch();
    // Removes every header bar, group and the stretch.
    void RemoveGroups();

    // The first tile that shows the pack (with none: the very first tile)
    // announces its selection as if clicked.
    void SelectMapPack(CMapPack* pack);
    // The pack of the one selected tile, or none.
    CMapPack* GetSelectedMapPack() const;

    CScrollArea* GetScrollArea() const { return mScrollArea; }
    std::vector<CWidgetAssetGroup*> GetGroups() const { return mGroups; }
    std::vector<CWidgetHeaderBar*> GetHeaderBars() const { return mHeaders; }

    // 'gopn' opens, 'gsel' selects across the groups; the rest goes to the
    // base.
    void DoMessage(NBroadcastMsg message, void* param) override;

public slots:
    virtual void AssetSelected(CMapPack* pack) = 0;
    virtual void AssetOpened(CMapPack* pack) = 0;

private:
    void GroupSelected(CWidgetAssetGroup* group);

    CScrollArea* mScrollArea;
    CWidget* mColumn;
    std::vector<CWidgetAssetGroup*> mGroups;
    std::vector<CWidgetHeaderBar*> mHeaders;
};
