/*
 * Flattens a route into a list of rows in the constructor and prints from that list afterwards.
 * The page count and the drawing both take their row places from GetPlaces, so they agree for the
 * same page height. PrintPage puts the header on page 1, finds the page's first row and draws on
 * from there. Later changes to the route do not reach the rows, but the header reads the name and
 * totals while drawing, so the route has to outlive the job.
 */
#include "CPrintRoute.h"

#include "CAppShell.h"
#include "CCanvasQt.h"
#include "CFeatureRoute.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CSheetPrint.h"
#include "CSymbolCache.h"
#include "CSymbolServer.h"
#include "CUnitConverter.h"
#include "NColor.h"
#include "NDate.h"
#include "NMathUtilities.h"
#include "QtConversions.h"

#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kHeaderHeight = 60.0f;
// Leaves a gap of 10 below the header box.
constexpr float kFirstRowTop = 70.0f;
constexpr float kRowHeight = 30.0f;
constexpr float kDirectionIndent = 40.0f;

const NColor kColorBlack(0.0f, 0.0f, 0.0f, 1.0f);
const NColor kColorHeaderFill(0.839f, 0.867f, 0.898f, 1.0f);
const NColor kColorPointRow(0.8f, 0.9f, 0.8f, 1.0f);
const NColor kColorDirectionEven(0.925f, 0.953f, 0.996f, 1.0f);
// Alpha is 0, so these rows let the paper show through.
const NColor kColorDirectionOdd(1.0f, 1.0f, 1.0f, 0.0f);

const CCanvasTextStyle kStyleHeaderName{4, kCCanvasAlignCenter, kCCanvasAlignTop, kCCanvasTruncateNone};
const CCanvasTextStyle kStyleHeaderDistance{0, kCCanvasAlignLeft, kCCanvasAlignBottom, kCCanvasTruncateNone};
const CCanvasTextStyle kStyleHeaderDuration{0, kCCanvasAlignRight, kCCanvasAlignBottom, kCCanvasTruncateNone};
const CCanvasTextStyle kStylePointRow{4, kCCanvasAlignLeft, kCCanvasAlignCenter, kCCanvasTruncateNone};
const CCanvasTextStyle kStyleDirectionRow{0, kCCanvasAlignLeft, kCCanvasAlignCenter, kCCanvasTruncateNone};
const CCanvasTextStyle kStyleRowDistance{2, kCCanvasAlignRight, kCCanvasAlignTop, kCCanvasTruncateNone};
const CCanvasTextStyle kStyleRowDuration{3, kCCanvasAlignRight, kCCanvasAlignBottom, kCCanvasTruncateNone};

QIcon GetPointIcon(const CRoutePoint* point)
{
    // A type without a symbol gives a null icon, and DrawRow then starts the text at the left
    // without a gap.
    const CSymbol* symbol = GetSymbolServer()->GetSymbol(point->GetType());
    return symbol != nullptr ? CSymbolCache::Instance()->GetIcon(symbol) : QIcon();
}

// Leaves the fill colour set to that of the box, so callers set it again before drawing text.
void FillAndStroke(CCanvas* canvas, const NRectangle& rect, const NColor& fill)
{
    canvas->SetLineWidth(1.0f);
    canvas->SetStrokeColor(kColorBlack);
    canvas->SetFillColor(fill);
    canvas->FillRect(rect);
    canvas->StrokeRect(rect);
}
} // namespace

CPrintRoute::CPrintRoute(CFeatureRoute* route) : mRoute(route)
{
    if (mRoute == nullptr)
        return;
    const std::vector<CRouteSegment*> segments = mRoute->GetSegments();
    mRows.reserve(segments.size());
    for (size_t i = 0; i < segments.size(); ++i)
    {
        CRouteSegment* segment = segments[i];
        const CRoutePoint* point = segment->GetRoutePoint();
        ItineraryRow row;
        // Set even when the segment has no point; the row then still counts as a point row, with
        // no text.
        row.pointIndex = int32_t(i);
        if (point != nullptr)
        {
            row.icon = GetPointIcon(point);
            row.text = point->GetDisplayName(true);
        }
        // An index is kept instead of a reference because the steps pushed below can reallocate
        // mRows: the reserve covers just one row per segment.
        const size_t pointRow = mRows.size();
        mRows.push_back(row);
        // The point row of an unrouted leg keeps distance 0, which makes DrawRow leave out both
        // figures.
        if (segment->GetState() != kRouteSegmentRouted)
            continue;
        double distance = 0.0, duration = 0.0;
        const std::vector<RouteDirection> directions = segment->GetDirections();
        for (size_t j = 0; j < directions.size(); ++j)
        {
            ItineraryRow step;
            step.directionNumber = int32_t(j);
            step.text = directions[j].text;
            step.distance = directions[j].distance;
            step.duration = directions[j].duration;
            distance += step.distance;
            duration += step.duration;
            mRows.push_back(step);
        }
        // The totals are known only after the steps: steps of 120 and 80 metres give the point row
        // 200.
        mRows[pointRow].distance = distance;
        mRows[pointRow].duration = duration;
    }
}

std::vector<CPrintRoute::RowPlace> CPrintRoute::PlaceRows(size_t rowCount, float pageHeight)
{
    std::vector<RowPlace> places;
    places.reserve(rowCount);
    RowPlace place{1, kFirstRowTop};
    for (size_t i = 0; i < rowCount; ++i)
    {
        // For a height of 160 the first two rows go at 70 and 100. The third would end at 130 + 30
        // = 160, exactly the edge, so it moves to page 2 at 0. The test runs once per row, so a
        // page too low for any row still gets one and the loop ends.
        if (pageHeight <= place.y + kRowHeight)
        {
            ++place.page;
            place.y = 0.0f;
        }
        places.push_back(place);
        place.y += kRowHeight;
    }
    return places;
}

const std::vector<CPrintRoute::RowPlace>& CPrintRoute::GetPlaces(float pageHeight) const
{
    // The places depend only on the height and the number of rows, so these two decide whether the
    // stored ones still hold. The returned reference shows new contents after a call with another
    // height.
    if (pageHeight != mPlacesHeight || mPlaces.size() != mRows.size())
    {
        mPlaces = PlaceRows(mRows.size(), pageHeight);
        mPlacesHeight = pageHeight;
    }
    return mPlaces;
}

int32_t CPrintRoute::GetPageCount(const NRectangle& page) const
{
    // Without rows the list of places is empty and back() would be undefined; page 1 still carries
    // the header.
    if (page.size.IsZero() || mRows.empty())
        return 1;
    return GetPlaces(page.size.height).back().page;
}

void CPrintRoute::PrepareDialog(CSheetPrint* dialog)
{
    QPrinter* printer = dialog->printer();
    const int32_t count = printer != nullptr ? GetPageCount(GetPageRect(printer)) : 1;
    // The base call sets the general document name, so it has to come before the route's name is
    // set below.
    CPrintJob::PrepareDialog(dialog);
    dialog->SetPageLimits(1, count);
    if (printer != nullptr && mRoute != nullptr)
        printer->setDocName(ToQString(mRoute->GetName()));
}

NStatus CPrintRoute::PrintPage(CCanvas* canvas, const NRectangle& page, int32_t pageNumber)
{
    if (pageNumber == 1)
        DrawHeader(canvas, page);
    if (mRows.empty())
        return kNoErr;
    const std::vector<RowPlace>& places = GetPlaces(page.size.height);
    // Rows run in page order: find the first row of the page.
    auto first = std::lower_bound(places.begin(), places.end(), pageNumber,
                                  [](const RowPlace& place, int32_t number) { return place.page < number; });
    // There is one place per row in the same order, so the iterator's offset is the row's index. A
    // page number past the last row draws nothing.
    for (auto place = first; place != places.end() && place->page == pageNumber; ++place)
        DrawRow(canvas, page, size_t(place - places.begin()), place->y);
    return kNoErr;
}

void CPrintRoute::DrawHeader(CCanvas* canvas, const NRectangle& page) const
{
    const CUnitConverter* units = CUnitConverter::GetShared();
    NString distance, duration;
    distance.Format(CAppShell::GetString("RouteItineraryDistance"),
                    units->FormatDistance(mRoute != nullptr ? mRoute->GetDistance() : 0.0));
    duration.Format(CAppShell::GetString("RouteItineraryDuration"),
                    units->FormatDuration(NDate(mRoute != nullptr ? mRoute->GetDuration() : 0.0)));

    const NRectangle box(page.origin.x, page.origin.y, page.size.width, kHeaderHeight);
    FillAndStroke(canvas, box, kColorHeaderFill);
    // The three texts share this rectangle and are kept apart by alignment alone: name at the top
    // centre, distance at the bottom left, duration at the bottom right.
    const NRectangle text = box.GetInset(20.0f, 8.0f);
    canvas->SetFillColor(kColorBlack);
    if (mRoute != nullptr)
        canvas->DrawText(mRoute->GetName(), text, kStyleHeaderName);
    canvas->DrawText(distance, text, kStyleHeaderDistance);
    canvas->DrawText(duration, text, kStyleHeaderDuration);
}

void CPrintRoute::DrawRow(CCanvas* canvas, const NRectangle& page, size_t index, float y) const
{
    const ItineraryRow& row = mRows[index];
    const bool isPoint = row.pointIndex >= 0;
    const NRectangle box(page.origin.x, page.origin.y + y, page.size.width, kRowHeight);
    NRectangle text = box.GetInset(2.0f, 2.0f);
    NRectangle icon = text.GetInset(1.0f, 1.0f);
    icon.origin.x += 2.0f;
    icon.size.width = icon.size.height;

    // The parity is that of the index in the whole itinerary, point rows included, so the stripes
    // do not start afresh with a leg or a page.
    FillAndStroke(canvas, box,
                  isPoint ? kColorPointRow : (index % 2 == 0 ? kColorDirectionEven : kColorDirectionOdd));

    NString title;
    if (isPoint)
    {
        if (!row.icon.isNull())
        {
            // Only the Qt canvas can draw a QIcon. On another canvas the icon is skipped, but the
            // text still moves right.
            if (auto* canvasQt = dynamic_cast<CCanvasQt*>(canvas))
                canvasQt->DrawIcon(row.icon, icon, QIcon::Normal, Qt::AlignCenter);
            text.origin.x += icon.size.width + 4.0f;
            // The width shrinks by as much as the origin moves, so the right edge, where distance
            // and duration are aligned, stays in place.
            text.size.width -= icon.size.width + 4.0f;
        }
        title = row.text;
    }
    else
    {
        text.origin.x += kDirectionIndent;
        text.size.width -= kDirectionIndent;
        // Steps are stored from 0 and printed from 1.
        title.Format("%ld. %@", row.directionNumber + 1, row.text);
    }

    canvas->SetFillColor(kColorBlack);
    canvas->DrawText(title, text, isPoint ? kStylePointRow : kStyleDirectionRow);
    // The distance decides for both figures: a step with a duration but no distance shows neither.
    if (std::fabs(row.distance) >= 1e-9)
    {
        const CUnitConverter* units = CUnitConverter::GetShared();
        canvas->DrawText(units->FormatDistance(row.distance), text, kStyleRowDistance);
        canvas->DrawText(units->FormatDuration(NDate(row.duration)), text, kStyleRowDuration);
    }
}
