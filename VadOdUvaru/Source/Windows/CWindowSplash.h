// The start-up window: a frameless, translucent window that shows an image
// with a line of text over it. Without an image it paints nothing.
#pragma once

#include "CCanvasTextStyle.h"
#include "CWindow.h"
#include "NString.h"

#include <QColor>
#include <QImage>
#include <QRect>

// How the splash text is drawn: font kind, alignment and truncation of the
// canvas style, the colour and the area within the image.
struct CSplashTextStyle
{
    CCanvasTextStyle text;
    QColor color = QColor(Qt::black);
    QRect rect; // empty: the whole image
};

class CWindowSplash : public CWindow
{
    Q_OBJECT

public:
    CWindowSplash();
    ~CWindowSplash() override = default;

    // Sizes the window to the image and places it centred in the upper third
    // of the screen.
    void SetImage(const QImage& image);
    const QImage& GetImage() const { return mImage; }

    void SetText(const NString& text);
    const NString& GetText() const { return mText; }

    void SetTextStyle(const CSplashTextStyle& style);
    void SetTextStyle(const CCanvasTextStyle& text, const QRect& rect, const QColor& color)
    {
        SetTextStyle(CSplashTextStyle{text, color, rect});
    }
    const CSplashTextStyle& GetTextStyle() const { return mTextStyle; }

    QSize sizeHint() const override { return mImage.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage mImage;
    NString mText;
    CSplashTextStyle mTextStyle;
};
