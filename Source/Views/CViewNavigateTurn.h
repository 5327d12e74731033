// The next manoeuvre of running guidance, drawn over the map: a bezel with
// the instruction's image and, while an instruction shows, the distance and
// the time to it.
#pragma once

#include "CImage.h"
#include "CRouteNavigator.h"
#include "CSceneView.h"
#include "NListener.h"

#include <array>

class CViewNavigateTurn : public CSceneView, public NListener
{
public:
    CViewNavigateTurn(CScene* scene, CRouteNavigator* navigator);
    ~CViewNavigateTurn() override;

    // The image for a status: index into the nine images, -1 for none.
    static int32_t GetImageIndex(int32_t state, int32_t kind);
    static const char* GetImageName(int32_t index);

    void Draw(CCanvas& canvas) override;
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    CRouteNavigator* mNavigator;
    CNavigationStatus mStatus;
    std::array<CImage, 9> mImages;
};
