/*
 * Stacks pairs of a header bar and a tile group in one scrolling column and turns their separate
 * selections into a single one. A group's message enters DoMessage, GroupSelected clears the other
 * groups, and the subclass then hears of the pack through AssetSelected. mGroups and mHeaders list
 * what the column holds, so a rebuild runs RemoveGroups, AddGroup for each title, then AddStretch.
 */
#include "CPanelAssetGroup.h"

#include "CAppShell.h"
#include "CScrollArea.h"
#include "CWidgetAsset.h"
#include "CWidgetAssetGroup.h"
#include "CWidgetHeaderBar.h"

#include <QVBoxLayout>
#include <algorithm>

namespace
{
constexpr int kVisibleMargin = 50;
}

// The scroll area is made here but placed in no layout; the subclass adds it where it wants it.
// mColumn starts without a parent and belongs to the scroll area after setWidget.
CPanelAssetGroup::CPanelAssetGroup(QWidget* parent)
    : CLibraryPanel(parent), mScrollArea(new CScrollArea(this)), mColumn(new CWidget())
{
    mScrollArea->setFrameShape(QFrame::NoFrame);
    mScrollArea->setWidgetResizable(true);
    mScrollArea->SetBackgroundColor(QPalette::Window, NColor(0.96f, 0.96f, 0.96f, 1.0f));
    auto* column = new QVBoxLayout(mColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    mScrollArea->setWidget(mColumn);
}

CPanelAssetGroup::~CPanelAssetGroup() = default;

void CPanelAssetGroup::AddGroup(const char* titleKey, const std::vector<CMapPack*>& packs)
{
    if (packs.empty())
        return;
    auto* header = new CWidgetHeaderBar(mColumn);
    header->SetTitle(CAppShell::GetString(titleKey));
    mColumn->layout()->addWidget(header);
    mHeaders.push_back(header);
    auto* group = new CWidgetAssetGroup(mColumn);
    group->SetMapPacks(packs);
    group->AddListener(this);
    mColumn->layout()->addWidget(group);
    mGroups.push_back(group);
}

void CPanelAssetGroup::AddStretch()
{
    if (!mGroups.empty())
        static_cast<QVBoxLayout*>(mColumn->layout())->addStretch(1);
}

void CPanelAssetGroup::RemoveGroups()
{
    for (CWidgetAssetGroup* group : mGroups)
    {
        // Listening ends before the packs are taken away, so nothing the group sends while it
        // empties comes back into this panel.
        group->RemoveListener(this);
        // Its tiles hold no pack from here on; a tile whose event is being
        // handled goes once that is over.
        group->SetMapPacks({});
        group->hide();
        group->deleteLater();
    }
    // Deleting a header also takes its item out of the layout. The groups are still waiting for
    // deleteLater, so their items and the stretch are taken out below; deleting a layout item
    // leaves its widget alone.
    for (CWidgetHeaderBar* header : mHeaders)
        delete header;
    mGroups.clear();
    mHeaders.clear();
    QLayout* column = mColumn->layout();
    while (QLayoutItem* item = column->takeAt(0))
        delete item;
}

void CPanelAssetGroup::SelectMapPack(CMapPack* pack)
{
    for (CWidgetAssetGroup* group : mGroups)
        for (CWidgetAsset* tile : group->GetTiles())
            if (pack == nullptr || tile->GetMapPack() == pack)
            {
                tile->NotifySelected();
                return;
            }
}

CMapPack* CPanelAssetGroup::GetSelectedMapPack() const
{
    for (CWidgetAssetGroup* group : mGroups)
        if (CWidgetAsset* tile = group->GetSelectedTile())
            return tile->GetMapPack();
    return nullptr;
}

void CPanelAssetGroup::GroupSelected(CWidgetAssetGroup* group)
{
    // GetSelectedMapPack returns the first selected tile it meets, so a selection left in an
    // earlier group would hide the new one.
    for (CWidgetAssetGroup* other : mGroups)
        if (other != group)
            other->SelectTile(nullptr);
    CWidgetAsset* tile = group->GetSelectedTile();
    AssetSelected(tile != nullptr ? tile->GetMapPack() : nullptr);
    if (tile != nullptr)
        mScrollArea->ensureWidgetVisible(tile, kVisibleMargin, kVisibleMargin);
}

void CPanelAssetGroup::DoMessage(NBroadcastMsg message, void* param)
{
    switch (message)
    {
    case kMsgAssetGroupOpened:
        AssetOpened(static_cast<CMapPack*>(param));
        break;
    case kMsgAssetGroupSelected:
    {
        auto* group = static_cast<CWidgetAssetGroup*>(param);
        // The pointer is looked up before it is used, which drops a message from a group that
        // RemoveGroups has already let go.
        if (std::find(mGroups.begin(), mGroups.end(), group) != mGroups.end())
            GroupSelected(group);
        break;
    }
    default:
        CLibraryPanel::DoMessage(message, param);
        break;
    }
}
