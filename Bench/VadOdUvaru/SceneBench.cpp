// 10,000 scene views drawn into a 1024 x 768 image through the Qt scene and
// canvas, beside the same rectangles drawn by the raster canvas.
#include "CCanvasSk.h"
#include "CImage.h"
#include "CSceneQt.h"
#include "CSceneView.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kViews = 10000;

// The steps 37 and 53 scatter the boxes, and the remainders keep every box inside the 1024 x 768
// image: x is at most 999 and y at most 743, so a 24-pixel box ends by 1023 and 767. Box 100 lands
// at (700, 92). Both benchmarks take their frames from here, so they draw the same boxes.
NRectangle FrameOf(int i) { return NRectangle(float((i * 37) % 1000), float((i * 53) % 744), 24.0f, 24.0f); }

NColor ColorOf(int i)
{
    return NColor(float(i % 7) / 7.0f, float(i % 11) / 11.0f, float(i % 13) / 13.0f, 1.0f);
}

class BoxView : public CSceneView
{
public:
    BoxView(CScene* scene, NColor color) : CSceneView(scene), mColor(color) {}
    // Draws in the view's own coordinates. The raster benchmark has no scene to place its boxes,
    // so it translates the canvas instead.
    void Draw(CCanvas& canvas) override
    {
        canvas.SetFillColor(mColor);
        canvas.AddRect(GetBounds(), 4.0f);
        canvas.FillPath();
    }

private:
    NColor mColor;
};

void BM_SceneQt10000Views(benchmark::State& state)
{
    GetApplication();
    CSceneQt scene;
    scene.SetFrame(NRectangle(0, 0, 1024, 768));
    for (int i = 0; i < kViews; i++)
    {
        BoxView* view = new BoxView(&scene, ColorOf(i));
        view->SetFrame(FrameOf(i));
        scene.GetRootView()->AddSubview(view);
    }
    // The views are built once above, so only rendering is timed.
    for (auto _ : state)
    {
        CImage image = scene.RenderImage();
        benchmark::DoNotOptimize(image.GetData().GetBytes());
    }
}
BENCHMARK(BM_SceneQt10000Views)->Unit(benchmark::kMillisecond);

void BM_Raster10000Rects(benchmark::State& state)
{
    for (auto _ : state)
    {
        CImage image(1024, 768, 0, kCImageFormatRGBA32);
        CCanvasSk canvas(&image);
        canvas.SetFillColor(NColor(0, 0, 0, 1));
        canvas.FillRect(NRectangle(0, 0, 1024, 768));
        for (int i = 0; i < kViews; i++)
        {
            // Saving and restoring around each box keeps its translation from adding to the next
            // one's.
            canvas.SaveState();
            NRectangle frame = FrameOf(i);
            canvas.Translate(frame.origin.x, frame.origin.y);
            canvas.SetFillColor(ColorOf(i));
            canvas.AddRect(NRectangle(frame.size), 4.0f);
            canvas.FillPath();
            canvas.RestoreState();
        }
        benchmark::DoNotOptimize(image.GetData().GetBytes());
    }
}
BENCHMARK(BM_Raster10000Rects)->Unit(benchmark::kMillisecond);
} // namespace
