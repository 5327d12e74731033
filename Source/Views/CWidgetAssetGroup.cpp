#include "CWidgetAssetGroup.h"

#include "CFlowLayout.h"
#include "CMapPack.h"
#include "CWidgetAsset.h"

#include <QPropertyAnimation>
#include <algorithm>

CWidgetAssetGroup::CWidgetAssetGroup(QWidget* parent) : CWidget(parent), mLayout(new CFlowLayout(this))
{
    mLayout->setContentsMargins(10, 10, 10, 10);
}

CWidgetAssetGroup::~CWidgetAssetGroup() = default;

std::vector<CMapPack*> CWidgetAssetGroup::GetMapPacks() const
{
    std::vector<CMapPack*> packs;
    for (CWidgetAsset* tile : mTiles)
        packs.push_back(tile->GetMapPack());
    return packs;
}

void CWidgetAssetGroup::RemoveTiles()
{
    if (mAnimation != nullptr)
        mAnimation->disconnect(this);
    mAnimation = nullptr;
    mSelected = nullptr;
    for (CWidgetAsset* tile : mTiles)
    {
        // A tile may be the one whose click is being handled: it goes once
        // that is over, holding no pack meanwhile.
        tile->RemoveListener(this);
        tile->SetMapPack(nullptr);
        mLayout->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
    mTiles.clear();
}

void CWidgetAssetGroup::SetMapPacks(const std::vector<CMapPack*>& packs)
{
    std::vector<CMapPack*> sorted = packs;
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](CMapPack* a, CMapPack* b)
        { return a->GetName().CompareCharacters(b->GetName(), kNStringNoCase | kNStringNumeric) < 0; });
    RemoveTiles();
    for (CMapPack* pack : sorted)
    {
        auto* tile = new CWidgetAsset(this);
        tile->SetMapPack(pack);
        tile->SetShowCaptions(true);
        tile->AddListener(this);
        mLayout->addWidget(tile);
        mTiles.push_back(tile);
    }
    updateGeometry();
}

void CWidgetAssetGroup::SelectTile(CWidgetAsset* tile)
{
    // The selected tile stays lit when chosen again (the release that ends a
    // double click chooses it once more).
    if (tile != nullptr && tile == mSelected)
        return;
    // A fade-in still running belongs to the selected tile: the fade-out
    // takes over from where it stands.
    if (mAnimation != nullptr)
        mAnimation->disconnect(this);
    mAnimation = nullptr;
    if (mSelected != nullptr)
        mSelected->AnimateSelection(0.0f, kAssetSelectionFade);
    mSelected = tile;
    if (mSelected != nullptr)
    {
        mAnimation = mSelected->AnimateSelection(1.0f, kAssetSelectionFade);
        connect(mAnimation, &QAbstractAnimation::finished, this, &CWidgetAssetGroup::FinishedSelectionAnim);
    }
}

void CWidgetAssetGroup::FinishedSelectionAnim() { mAnimation = nullptr; }

void CWidgetAssetGroup::DoMessage(NBroadcastMsg message, void* param)
{
    auto* tile = static_cast<CWidgetAsset*>(param);
    if (std::find(mTiles.begin(), mTiles.end(), tile) == mTiles.end())
        return;
    switch (message)
    {
    case kMsgAssetSelected:
        SelectTile(tile);
        BroadcastMessage(kMsgAssetGroupSelected, this);
        break;
    case kMsgAssetOpened:
        if (tile->GetMapPack() != nullptr)
            BroadcastMessage(kMsgAssetGroupOpened, tile->GetMapPack());
        break;
    default:
        break;
    }
}
