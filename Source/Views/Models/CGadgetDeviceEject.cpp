/*
 * Paints the eject mark in proportion to the rectangle it is given, and restores the canvas state
 * afterwards.
 */
#include "CGadgetDeviceEject.h"

#include "CCanvas.h"

void CGadgetDeviceEject::Draw(CCanvas& canvas, const NRectangle& rect, bool rowSelected)
{
    // An eject mark: a triangle over a bar, white on a selected row.
    float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    // The darker pressed shade shows only on an unselected row, since a selected one is drawn in
    // white either way.
    float shade = GetState() == kCGadgetPressed ? 0.2f : 0.4f;
    canvas.SaveState();
    canvas.SetFillColor(rowSelected ? NColor(1.0f, 1.0f, 1.0f) : NColor(shade, shade, shade));
    // In a 20 by 20 rectangle at the origin the apex is at (10, 4), the base runs from x 3 to 17
    // at y 12, and the bar covers y 14 to 16.4.
    canvas.BeginPath();
    canvas.AddPolygon(std::vector<NPoint>{NPoint(x + w * 0.5f, y + h * 0.2f),
                                          NPoint(x + w * 0.85f, y + h * 0.6f),
                                          NPoint(x + w * 0.15f, y + h * 0.6f)});
    canvas.ClosePath();
    canvas.FillPath();
    canvas.FillRect(NRectangle(x + w * 0.15f, y + h * 0.7f, w * 0.7f, h * 0.12f));
    canvas.RestoreState();
}
