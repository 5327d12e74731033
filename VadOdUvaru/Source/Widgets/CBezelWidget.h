// A rounded, translucent bezel: an image or a background gradient inside a
// rounded rectangle, with a border in the framed mode.
#pragma once

#include "CWidget.h"

#include <QImage>
#include <QLinearGradient>

using CBezelMode = int32_t;
inline constexpr CBezelMode kCBezelPlain = 0;
inline constexpr CBezelMode kCBezelFramed = 1;

class CBezelWidget : public CWidget
{
    Q_OBJECT

public:
    explicit CBezelWidget(QWidget* parent = nullptr);
    ~CBezelWidget() override = default;

    void SetMode(CBezelMode mode);
    CBezelMode GetMode() const { return mMode; }
    void SetRadius(float radius);
    float GetRadius() const { return mRadius; }

    // Colour stops of a vertical gradient (top 0, bottom 1).
    void SetBorderGradient(const QGradientStops& stops);
    void SetBackgroundGradient(const QGradientStops& stops);

    // With sizeToImage the image's size becomes the minimum size.
    void SetImage(const QImage& image, bool sizeToImage = false);
    const QImage& GetImage() const { return mImage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CBezelMode mMode = kCBezelPlain;
    float mRadius = 12.0f;
    QGradientStops mBorder;
    QGradientStops mBackground;
    QImage mImage;
};
