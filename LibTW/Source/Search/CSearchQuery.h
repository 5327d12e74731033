// The description of one search: what to look for (a category), where (an
// area and a radius in metres around the area's centre) and, for an address
// search, the typed text. The setters do not broadcast; NotifyChanged sends
// 'sqmd' when the caller has finished changing the query.
#pragma once

#include "CCoordinateRect.h"
#include "NBroadcaster.h"
#include "NString.h"
#include "SearchCategory.h"

class CSearchQuery : public NBroadcaster
{
public:
    // Category 'addr', an empty area, radius 0 and no text.
    CSearchQuery() = default;
    // Copies the broadcaster part (the listeners), category, area, radius and
    // text.
    CSearchQuery(const CSearchQuery& other) = default;
    CSearchQuery& operator=(const CSearchQuery& other) = default;
    ~CSearchQuery() override = default;

    bool IsCategory(SearchCategory category) const { return mCategory == category; }
    SearchCategory GetCategory() const { return mCategory; }
    void SetCategory(SearchCategory category) { mCategory = category; }

    CCoordinateRect GetArea() const { return mArea; }
    void SetArea(const CCoordinateRect& area) { mArea = area; }

    // Metres from the area's centre within which points of interest count;
    // 0 (the default) keeps only points at the centre itself.
    double GetRadius() const { return mRadius; }
    void SetRadius(double metres) { mRadius = metres; }

    NString GetText() const { return mText; }
    void SetText(const NString& text) { mText = text; }

    // Broadcasts 'sqmd' with the query.
    void NotifyChanged() { BroadcastMessage(kMsgSearchQueryModified, this); }

private:
    SearchCategory mCategory = kSearchCategoryAddress;
    CCoordinateRect mArea;
    double mRadius = 0.0;
    NString mText;
};
