// A map view on a recording scene of a given size, for the renderer tests.
#pragma once

#include "../../Graphics/FakeScene.h"
#include "../FeatureTestSupport.h"
#include "CMapRenderer.h"
#include "CMapView.h"

#include <memory>

struct MapViewOnScene
{
    explicit MapViewOnScene(float width = 800.0f, float height = 600.0f)
    {
        view = std::make_unique<CMapView>();
        view->SetScene(&scene);
        view->SetViewSize(NRectangle(0.0f, 0.0f, width, height));
    }
    ~MapViewOnScene() { view.reset(); }

    CMapRenderer* Renderer() const { return view->GetRenderer(); }
    int RootUpdates() const { return FakeScene::LayerOf(scene.GetRootView())->updates; }

    FakeScene scene;
    std::unique_ptr<CMapView> view;
};
