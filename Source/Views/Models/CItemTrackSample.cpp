/*
 * Fills one cell of the track table from a sample, or from the title when there is no sample.
 * Time, altitude and speed also get a numeric sort value beside their text, since as text "10"
 * would come before "9".
 */
#include "CItemTrackSample.h"

#include "CTrackSample.h"
#include "QtConversions.h"

CItemTrackSample::CItemTrackSample(const QString& title, CTrackSample* sample, int32_t kind,
                                   Qt::ItemFlags flags)
    : mTitle(title), mSample(sample), mKind(kind)
{
    setFlags(flags);
}

void CItemTrackSample::UpdateIcon()
{
    if (mSample == nullptr || mKind == kTrackSampleColumnTitle)
    {
        SetDisplayValue(mTitle);
        return;
    }
    switch (mKind)
    {
    case kTrackSampleColumnTime:
        SetDisplayValue(ToQString(FormatDate(mSample->GetTime())));
        SetSortValue(mSample->GetTime().GetTimeInterval());
        break;
    case kTrackSampleColumnPosition:
        SetDisplayValue(ToQString(FormatPosition(mSample->GetCoordinate())));
        break;
    case kTrackSampleColumnAltitude:
        SetDisplayValue(ToQString(FormatAltitude(mSample->GetCoordinate())));
        SetSortValue(mSample->GetCoordinate().GetAltitude());
        break;
    case kTrackSampleColumnSpeed:
        // The text drops any fraction of the speed, the sort value keeps it: 12.7 is formatted as
        // 12 but sorts as 12.7.
        SetDisplayValue(ToQString(FormatSpeed(int32_t(mSample->GetVelocity().GetSpeed()))));
        SetSortValue(double(mSample->GetVelocity().GetSpeed()));
        break;
    default:
        break;
    }
}
