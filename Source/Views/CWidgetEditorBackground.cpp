/*
 * Paints a textured background from a cached image. The tile is loaded or drawn once per process
 * and shared; each widget composes its own image from it in BuildImage. paintEvent asks
 * GetBackgroundImage for that image, which rebuilds it if the size no longer matches, and copies
 * the exposed part to the screen.
 */
#include "CWidgetEditorBackground.h"

#include "QtBundle.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <cstdint>

namespace
{
constexpr int kTileSize = 64;
constexpr int kTopShadeHeight = 6;

// A dark woven texture: fine horizontal and vertical threads with a little
// fixed noise, so the tile repeats without seams.
QImage DrawTile()
{
    QImage tile(kTileSize, kTileSize, QImage::Format_ARGB32_Premultiplied);
    // The fixed seed yields the same texture on each run. The unsigned arithmetic below wraps
    // around by definition.
    uint32_t seed = 0x2545F491u;
    for (int y = 0; y < kTileSize; ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
        for (int x = 0; x < kTileSize; ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            // The top byte is reduced to -4 to 4; a byte of 100 leaves remainder 1 and gives -3.
            const int noise = int((seed >> 24) % 9u) - 4;
            // Ranges from -2 to 4; at x = 0, y = 0 it is 3 + 1 - 2 = 2. Grey thus stays within 56
            // to 70, and no channel can leave 0 to 255.
            const int weave = ((x + y) % 4 == 0 ? 3 : 0) + (x % 2 == 0 ? 1 : 0) - (y % 3 == 0 ? 2 : 0);
            const int grey = 62 + noise + weave;
            line[x] = qRgb(grey - 2, grey, grey + 5);
        }
    }
    return tile;
}
} // namespace

CWidgetEditorBackground::CWidgetEditorBackground(QWidget* parent) : CWidget(parent), mTile(GetTileImage())
{
    // Qt no longer clears the area before painting, so paintEvent has to cover every exposed
    // pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

CWidgetEditorBackground::~CWidgetEditorBackground() = default;

QImage CWidgetEditorBackground::GetTileImage()
{
    static const QImage tile = []()
    {
        QImage image = LoadBundleImage("EditorBackground.png", "");
        return image.isNull() ? DrawTile() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }();
    return tile;
}

const QImage& CWidgetEditorBackground::GetBackgroundImage()
{
    if (mBackground.size() != size())
        BuildImage();
    return mBackground;
}

void CWidgetEditorBackground::BuildImage()
{
    ++mBuildCount;
    const QSize area = size();
    mBackground = QImage(area.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    if (area.isEmpty())
    {
        mBackground = QImage();
        return;
    }
    QPainter painter(&mBackground);
    // Tiles start at the top left and the image clips the last ones: with 64-pixel tiles a width
    // of 150 is drawn at 0, 64 and 128.
    for (int y = 0; y < area.height(); y += mTile.height())
        for (int x = 0; x < area.width(); x += mTile.width())
            painter.drawImage(x, y, mTile);

    const QRectF bounds(QPointF(0, 0), QSizeF(area));
    const QPointF middle = bounds.center();
    // The radius is half the diagonal, so the last colour stop falls on the corners: 300 by 400
    // gives 250.
    QRadialGradient light(middle, std::hypot(middle.x(), middle.y()));
    light.setColorAt(0.0, QColor::fromRgbF(0.7f, 0.7f, 0.7f, 0.3f));
    light.setColorAt(1.0, QColor::fromRgbF(0.4f, 0.4f, 0.4f, 0.1f));
    painter.fillRect(bounds, light);

    QLinearGradient shade(0, 0, 0, kTopShadeHeight);
    shade.setColorAt(0.0, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.3f));
    shade.setColorAt(1.0, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.0f));
    painter.fillRect(QRectF(0, 0, area.width(), kTopShadeHeight), shade);
}

void CWidgetEditorBackground::paintEvent(QPaintEvent* event)
{
    const QImage& image = GetBackgroundImage();
    QPainter painter(this);
    painter.drawImage(event->rect(), image, event->rect());
}
