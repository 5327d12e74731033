// The tile tests' private folders, with the stack's tiles rendered through
// the renderer pipeline as in the application, for tests that show packs.
#pragma once

#include "../Tiles/TileTestSupport.h"
#include "CTileRenderer.h"
#include "CTileStack.h"

class PackRenderingEnvironment : public TileTest::Environment
{
protected:
    void SetUp() override
    {
        TileTest::Environment::SetUp();
        CTileStack::SetDefaultLoaderFactory(CreateTileRendererLoader);
    }
    void TearDown() override
    {
        TileTest::Environment::TearDown();
        CTileStack::SetDefaultLoaderFactory(TileLoaderFactory());
    }
};
