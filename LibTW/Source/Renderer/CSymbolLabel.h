// A symbol standing on a map position with a short name under it: the
// position, the symbol and the text, the text broken into at most three
// lines, the frames of symbol and text block relative to a point, and the
// text block painted into an image. Waypoints and the marks of route points
// show themselves through it.
#pragma once

#include "CCanvasTextStyle.h"
#include "CCoordinate.h"
#include "CImage.h"
#include "NColor.h"
#include "NPoint.h"
#include "NRectangle.h"
#include "NString.h"

#include <vector>

class CCanvas;
class CSymbol;

// One line of a label's text and its frame in the text block.
struct SymbolLabelLine
{
    NString text;
    NRectangle frame;
};

// Font kind 0, centred both ways, shortened in the middle.
CCanvasTextStyle GetLabelTextStyle();

// The blue of selected map objects.
inline const NColor kSymbolLabelSelectedColor(0.22f, 0.459f, 0.843f, 1.0f);

// A line's text is at most this wide; a label has at most three lines.
inline constexpr float kSymbolLabelLineWidth = 70.0f;
inline constexpr size_t kSymbolLabelMaxLines = 3;
// Room left and right of each line's text, and the gap under the symbol.
inline constexpr float kSymbolLabelLineMargin = 4.0f;
inline constexpr float kSymbolLabelGap = 3.0f;

class CSymbolLabel
{
public:
    CSymbolLabel() = default;
    virtual ~CSymbolLabel() = default;

    bool HasCoordinate() const { return mCoordinate.IsSet(); }
    bool HasSymbol() const { return mSymbol != nullptr; }
    bool HasText() const { return !mText.IsEmpty(); }

    // The setters store only a different value and answer whether they did;
    // a new text is broken into lines at once.
    CCoordinate GetCoordinate() const { return mCoordinate; }
    bool SetCoordinate(const CCoordinate& coordinate);
    const CSymbol* GetSymbol() const { return mSymbol; }
    bool SetSymbol(const CSymbol* symbol);
    NString GetText() const { return mText; }
    bool SetText(const NString& text);

    const std::vector<SymbolLabelLine>& GetLines() const { return mLines; }

    // The symbol's image; the empty image without a symbol.
    CImage GetSymbolImage() const;

    // The symbol's image placed with its anchor on the point, in whole
    // pixels; a zero size at the point without a symbol.
    NRectangle GetSymbolFrame(const NPoint& point) const;
    // The text block centred under the symbol frame, 3 pixels below it; a
    // zero size without text.
    NRectangle GetLabelFrame(const NPoint& point) const;
    // The union of the line frames, at the origin.
    NRectangle GetTextBounds() const;

    // The text block in an image of the text bounds' size: on the blue
    // shape of the line boxes in white when selected, else in dark grey on
    // a light halo. The empty image without text.
    CImage MakeLabelImage(bool selected) const;

    // The corners of the line boxes going round the block: down the left
    // side, up the right side, then the first two again.
    std::vector<NPoint> GetOutline() const;

private:
    // The next line taken from the front of the remaining text (which
    // loses it); the last line takes all that remains.
    SymbolLabelLine MakeLine(CCanvas& measurer, NString& remaining, bool last) const;
    void LayoutLines();

    CCoordinate mCoordinate;
    const CSymbol* mSymbol = nullptr;
    NString mText;
    std::vector<SymbolLabelLine> mLines;
};
