// One placement of an image drawn by CCanvas::DrawImageInstances.
#pragma once

struct CCanvasImageInstance
{
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    double rotation = 0.0;
    float alpha = 1.0f;
};
