// The strip under the maps panel's tiles that describes one map pack: its
// name in a header bar, its tile, version and copyright, a check box that
// switches it on or off on the maps, and a button that reveals it on the map
// (sending 'gopn' with the pack). Texts from the pack are shown as plain
// text.
#pragma once

#include "CWidget.h"
#include "NBroadcaster.h"
#include "NListener.h"

class CCheckBox;
class CLabel;
class CMapPack;
class CMapState;
class CPushButton;
class CWidgetAsset;
class CWidgetHeaderBar;

class CWidgetMapShelf : public CWidget, public NBroadcaster, public NListener
{
    Q_OBJECT

public:
    // The map state defaults to the process's.
    explicit CWidgetMapShelf(QWidget* parent = nullptr, CMapState* state = nullptr);
    ~CWidgetMapShelf() override;

    // Stores the pack (or none) and refreshes.
    void SetMapPack(CMapPack* pack);
    CMapPack* GetMapPack() const { return mPack; }

    CWidgetHeaderBar* GetHeaderBar() const { return mHeader; }
    CWidgetAsset* GetTile() const { return mTile; }
    CLabel* GetVersionLabel() const { return mVersion; }
    CLabel* GetCopyrightLabel() const { return mCopyright; }
    CCheckBox* GetEnableBox() const { return mEnable; }
    CPushButton* GetRevealButton() const { return mReveal; }

    // 'msmo' of the map state and 'mpmd' of the pack refresh (a pack
    // switched elsewhere); the pack's end clears the shelf.
    void DoMessage(NBroadcastMsg message, void* param) override;

public slots:
    // Switches the pack on or off as the check box says.
    void CommandEnabled();
    // Switches the pack on (through the check box) and sends 'gopn'.
    void CommandReveal();

private:
    void Refresh();

    CMapState* mState;
    CMapPack* mPack = nullptr;
    CWidgetHeaderBar* mHeader;
    CWidgetAsset* mTile;
    CLabel* mVersion;
    CLabel* mCopyright;
    CCheckBox* mEnable;
    CPushButton* mReveal;
};
