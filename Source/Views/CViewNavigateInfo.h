// The trip figures of running guidance along the bottom of the map: the
// distance and time done and left in the corners and the instruction,
// enlarged, in the middle.
#pragma once

#include "CRouteNavigator.h"
#include "CSceneView.h"
#include "NListener.h"

#include <array>

class CViewNavigateInfo : public CSceneView, public NListener
{
public:
    CViewNavigateInfo(CScene* scene, CRouteNavigator* navigator);
    ~CViewNavigateInfo() override;

    // The four corner texts of a status: distance done, distance left, time
    // done, time left.
    std::array<NString, 4> GetCornerTexts() const;

    void Draw(CCanvas& canvas) override;
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    CRouteNavigator* mNavigator;
    CNavigationStatus mStatus;
    NString mFormats[4];
};
