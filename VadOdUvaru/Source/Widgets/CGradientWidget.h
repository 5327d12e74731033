// A panel filled with a gradient of its draw state (active, disabled,
// inactive), optionally with outline or edge lines.
#pragma once

#include "CWidget.h"

#include <QColor>
#include <QGradient>

using CGradientLineMode = int32_t;
inline constexpr CGradientLineMode kCGradientLinesNone = 0;
inline constexpr CGradientLineMode kCGradientLinesOutline = 1;
inline constexpr CGradientLineMode kCGradientLinesTop = 2;
inline constexpr CGradientLineMode kCGradientLinesTopBottom = 3;

// Direction kinds: 0 top to bottom, 1 left to right.
using CGradientDirection = int32_t;
inline constexpr CGradientDirection kCGradientVertical = 0;
inline constexpr CGradientDirection kCGradientHorizontal = 1;

// Part 5 sets all three draw states.
inline constexpr int32_t kCGradientAllParts = 5;

class CGradientWidget : public CWidget
{
    Q_OBJECT

public:
    explicit CGradientWidget(QWidget* parent = nullptr);
    ~CGradientWidget() override = default;

    void SetGradientMode(CGradientLineMode mode);
    CGradientLineMode GetGradientMode() const { return mMode; }
    void SetGradientDirection(CGradientDirection direction);

    // By draw state 0, 1 or 2, or all three with part 5.
    void SetLineColor(int32_t part, const QColor& color);
    void SetGradient(int32_t part, const QGradientStops& stops);
    const QGradientStops& GetGradient(int32_t part) const { return mGradients[Clamp(part)]; }
    QColor GetLineColor(int32_t part) const { return mLines[Clamp(part)]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static int Clamp(int32_t part) { return part >= 0 && part < 3 ? part : 0; }

    CGradientLineMode mMode = kCGradientLinesNone;
    CGradientDirection mDirection = kCGradientVertical;
    QColor mLines[3];
    QGradientStops mGradients[3];
};
