// Makes every map widget of the application and keeps them alike: the
// renderer of the preference "MapRenderer", the window background, and the
// map packs and visible beacons of the map state.
#pragma once

#include "NListener.h"

#include <vector>

class CMapState;
class CMapWidget;

inline constexpr const char* kMapRendererPreference = "MapRenderer";

class CMapWidgetFactory : public NListener
{
public:
    // The process's factory, over the process's map state.
    static CMapWidgetFactory* Instance();

    // Null means the process's map state.
    explicit CMapWidgetFactory(CMapState* state = nullptr);
    CMapWidgetFactory(const CMapWidgetFactory&) = delete;
    CMapWidgetFactory& operator=(const CMapWidgetFactory&) = delete;
    ~CMapWidgetFactory() override;

    // A new map widget without a parent (the caller places it and owns it).
    CMapWidget* CreateMapWidget();

    // The live widgets, in creation order.
    const std::vector<CMapWidget*>& GetWidgets() const { return mWidgets; }

    // 'msmo' gives every widget the maps and beacons, 'mwde' forgets the
    // widget, 'pval' of "*" or "MapRenderer" switches every renderer.
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    CMapState* mState;
    std::vector<CMapWidget*> mWidgets;
};
