// The label's style: elides the text by the label's elide kind and draws
// its text shadow (blurred through an off-screen canvas image, or a plain
// offset copy in the palette's shadow colour).
#pragma once

#include "CProxyStyle.h"

class CLabel;

class CLabelStyle : public CProxyStyle
{
    Q_OBJECT

public:
    // The style is a child of the label it serves.
    explicit CLabelStyle(CLabel* label);

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;

    // The text elided to the width with the elide kind (0: whole).
    static QString ElideText(const QString& text, int32_t elideKind, const QFontMetrics& metrics, int width);

private:
    CLabel* mLabel;
};
