// A wrapping group of map-pack tiles sorted by name, with at most one
// selected tile whose highlight fades in while the one before fades out.
// A tile's click selects it and sends 'gsel' with the group; a tile's double
// click sends 'gopn' with its pack.
#pragma once

#include "CWidget.h"
#include "NBroadcaster.h"
#include "NListener.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <vector>

class CFlowLayout;
class CMapPack;
class CWidgetAsset;

inline constexpr NBroadcastMsg kMsgAssetGroupSelected = 'gsel';
inline constexpr NBroadcastMsg kMsgAssetGroupOpened = 'gopn';

// The time the selection highlight takes to fade in or out.
inline constexpr double kAssetSelectionFade = 0.15;

class CWidgetAssetGroup : public CWidget, public NBroadcaster, public NListener
{
    Q_OBJECT

public:
    explicit CWidgetAssetGroup(QWidget* parent = nullptr);
    ~CWidgetAssetGroup() override;

    // Replaces the tiles with one per pack, in name order (case ignored,
    // digit runs by value); the selection is cleared.
    void SetMapPacks(const std::vector<CMapPack*>& packs);

    // Fades the selected tile out and the tile (or none) in.
    void SelectTile(CWidgetAsset* tile);
    CWidgetAsset* GetSelectedTile() const { return mSelected; }

    std::vector<CWidgetAsset*> GetTiles() const { return mTiles; }
    std::vector<CMapPack*> GetMapPacks() const;
    QPropertyAnimation* GetSelectionAnimation() const { return mAnimation.data(); }

    // 'asel' selects the tile and sends 'gsel'; 'aopn' sends 'gopn'.
    void DoMessage(NBroadcastMsg message, void* param) override;

public slots:
    void FinishedSelectionAnim();

private:
    void RemoveTiles();

    CFlowLayout* mLayout;
    std::vector<CWidgetAsset*> mTiles;
    CWidgetAsset* mSelected = nullptr;
    QPointer<QPropertyAnimation> mAnimation;
};
