// Prints a route's itinerary: a header box with the route's name, distance
// and duration, then one row per route point and per direction step of its
// routed legs, over as many pages as they need.
#pragma once

#include "CPrintJob.h"
#include "NString.h"

#include <QIcon>

#include <vector>

class CFeatureRoute;

class CPrintRoute : public CPrintJob
{
    Q_OBJECT

public:
    // One line of the itinerary.
    struct ItineraryRow
    {
        // The segment whose start point the row shows; -1 for a direction.
        int32_t pointIndex = -1;
        // The point's symbol; null for a direction.
        QIcon icon;
        // 0 for a point; a direction's index within its leg, from 0.
        int32_t directionNumber = 0;
        // The point's numbered display name or the direction's instruction.
        NString text;
        // Metres and seconds: a direction's own, a point's the sums of the
        // directions of the leg it starts (0 when that leg is not routed).
        double distance = 0.0;
        double duration = 0.0;
    };

    // Where a row is drawn: its page (from 1) and its top on that page.
    struct RowPlace
    {
        int32_t page = 1;
        float y = 0.0f;
    };

    // Builds the rows at once; the route is not owned.
    explicit CPrintRoute(CFeatureRoute* route);
    ~CPrintRoute() override = default;

    void PrepareDialog(CSheetPrint* dialog) override;
    NStatus PrintPage(CCanvas* canvas, const NRectangle& page, int32_t pageNumber) override;
    int32_t GetPageCount(const NRectangle& page) const override;

    const std::vector<ItineraryRow>& GetRows() const { return mRows; }

    // The place of each of the rows on pages of the height: page 1 from 70
    // (below the header), later pages from 0, rows 30 high; a row that would
    // reach the bottom edge starts the next page.
    static std::vector<RowPlace> PlaceRows(size_t rowCount, float pageHeight);

private:
    void DrawHeader(CCanvas* canvas, const NRectangle& page) const;
    void DrawRow(CCanvas* canvas, const NRectangle& page, size_t index, float y) const;
    const std::vector<RowPlace>& GetPlaces(float pageHeight) const;

    CFeatureRoute* mRoute;
    std::vector<ItineraryRow> mRows;
    // The places of the rows for the last page height asked.
    mutable std::vector<RowPlace> mPlaces;
    mutable float mPlacesHeight = -1.0f;
};
