// One tile of an installed map pack: the pack's icon in a frame, with its name
// and version under it when captions are shown, and a selection highlight
// whose opacity the tile's group animates. A mouse release over the tile
// sends 'asel' with the tile, a double click 'aopn'.
#pragma once

#include "CImage.h"
#include "CWidget.h"
#include "NBroadcaster.h"
#include "NListener.h"
#include "NString.h"

#include <QPointer>
#include <QPropertyAnimation>

class CMapPack;

inline constexpr NBroadcastMsg kMsgAssetSelected = 'asel';
inline constexpr NBroadcastMsg kMsgAssetOpened = 'aopn';

class CWidgetAsset : public CWidget, public NBroadcaster, public NListener
{
    Q_OBJECT
    Q_PROPERTY(float selectionAlpha READ GetSelectionAlpha WRITE SetSelectionAlpha)

public:
    static constexpr int kWidth = 150;
    static constexpr int kHeight = 183;
    static constexpr int kHeightWithoutCaptions = 150;

    explicit CWidgetAsset(QWidget* parent = nullptr);
    ~CWidgetAsset() override;

    // Stores the pack (or none), takes its icon cut to the top-left 128 by
    // 122 pixels, repaints.
    void SetMapPack(CMapPack* pack);
    CMapPack* GetMapPack() const { return mPack; }

    // 150 by 183 with name and version, 150 by 150 without; repaints.
    void SetShowCaptions(bool show);
    bool GetShowCaptions() const { return mShowCaptions; }

    float GetSelectionAlpha() const { return mSelectionAlpha; }
    void SetSelectionAlpha(float alpha);

    // Animates the highlight from where it is to the opacity over the time,
    // replacing the tile's own running highlight animation (so two never
    // drive it at once); the animation deletes itself when it ends.
    QPropertyAnimation* AnimateSelection(float alpha, double seconds);
    QPropertyAnimation* GetSelectionAnimation() const { return mAnimation.data(); }

    // The name and version as drawn: cut in the middle to the tile's width.
    NString GetShownName() const;
    NString GetShownVersion() const;

    // Sends 'asel' as a click does.
    void NotifySelected();

    // Forgets a pack that announces its end.
    void DoMessage(NBroadcastMsg message, void* param) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CMapPack* mPack = nullptr;
    CImage mIcon;
    bool mShowCaptions = true;
    float mSelectionAlpha = 0.0f;
    QPointer<QPropertyAnimation> mAnimation;
};
