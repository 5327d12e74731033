// Saves a canvas's state for a scope.
#pragma once

#include "CCanvas.h"
#include "NUncopyable.h"

class StCanvasState : public NUncopyable
{
public:
    explicit StCanvasState(CCanvas& canvas) : mCanvas(canvas) { mCanvas.SaveState(); }
    ~StCanvasState() override { mCanvas.RestoreState(); }

private:
    CCanvas& mCanvas;
};
