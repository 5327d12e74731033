/*
 * Sets up each new widget from the preference and the map state, then repeats the same settings on
 * all listed widgets when either source announces a change. The list holds plain pointers, so a
 * widget has to leave it when it is destroyed.
 */
#include "CMapWidgetFactory.h"

#include "CLocationBeacon.h"
#include "CMapPack.h"
#include "CMapState.h"
#include "CMapView.h"
#include "CMapWidget.h"
#include "NPreferences.h"

#include <algorithm>

namespace
{
const NColor kMapBackground(0.96f, 0.96f, 0.96f, 1.0f);

MapRendererCode GetPreferredRenderer()
{
    return MapRendererCode(NPreferences::Get()->GetValueInt64(kMapRendererPreference));
}
} // namespace

CMapWidgetFactory* CMapWidgetFactory::Instance()
{
    // The constructor calls CMapState::Instance, so that static is complete before this one and is
    // destroyed after it.
    static CMapWidgetFactory sFactory;
    return &sFactory;
}

CMapWidgetFactory::CMapWidgetFactory(CMapState* state)
    : mState(state != nullptr ? state : CMapState::Instance())
{
    mState->AddListener(this);
    NPreferences::Get()->AddListener(this);
}

CMapWidgetFactory::~CMapWidgetFactory() = default;

CMapWidget* CMapWidgetFactory::CreateMapWidget()
{
    const MapRendererCode renderer = GetPreferredRenderer();
    auto* widget = new CMapWidget();
    // Listening is what brings the destroyed message that takes the widget out of mWidgets.
    widget->AddListener(this);
    widget->SetRenderer(renderer);
    widget->SetBackgroundColor(kMapBackground);
    widget->GetMapView()->SetMaps(mState->GetMaps());
    widget->GetMapView()->SetBeacons(mState->GetVisibleBeacons());
    mWidgets.push_back(widget);
    return widget;
}

void CMapWidgetFactory::DoMessage(NBroadcastMsg message, void* param)
{
    switch (message)
    {
    case kMsgMapStateModified:
    {
        // Both lists are fetched once, so the widgets all get the same ones.
        const std::vector<CMapPack*> maps = mState->GetMaps();
        const std::vector<CLocationBeacon*> beacons = mState->GetVisibleBeacons();
        for (CMapWidget* widget : mWidgets)
        {
            widget->GetMapView()->SetMaps(maps);
            widget->GetMapView()->SetBeacons(beacons);
        }
        break;
    }
    case kMsgMapWidgetDestroyed:
        // The pointer is only compared, not followed, as the widget is going away.
        std::erase(mWidgets, static_cast<CMapWidget*>(param));
        break;
    case kNMsgPreferenceValueChanged:
    {
        const auto* key = static_cast<const NString*>(param);
        // The key "*" stands for a change that may concern every preference.
        if (key != nullptr && (*key == "*" || *key == kMapRendererPreference))
        {
            const MapRendererCode renderer = GetPreferredRenderer();
            for (CMapWidget* widget : mWidgets)
                widget->SetRenderer(renderer);
        }
        break;
    }
    default:
        break;
    }
}
