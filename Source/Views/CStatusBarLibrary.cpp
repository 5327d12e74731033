/*
 * Turns the state of one feature group into a single line of text. SetContent moves the listening
 * from the old group to the new one, and Refresh derives the text from the visible count and the
 * selection. DoMessage then keeps it current: group and unit changes run a full Refresh, while a
 * change to one feature only rewrites its description. Refresh also records what the text
 * describes, and the cheap path depends on that record.
 */
#include "CStatusBarLibrary.h"

#include "CAppShell.h"
#include "CFeatureGroup.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CLibraryObject.h"
#include "CUnitConverter.h"

CStatusBarLibrary::CStatusBarLibrary(QWidget* parent)
    : CStatusBar(parent), mConverter(CUnitConverter::GetShared())
{
    // Distances, durations and coordinates in the text come from the converter, so a change of
    // units has to rebuild the text even when the group stays the same.
    mConverter->AddListener(this);
}

CStatusBarLibrary::~CStatusBarLibrary() = default;

void CStatusBarLibrary::SetContent(CFeatureGroup* group)
{
    // Passing the current group again neither removes nor repeats the registration; it only
    // refreshes.
    if (mContent != nullptr && mContent != group)
        mContent->RemoveListener(this);
    mContent = group;
    if (mContent != nullptr && !IsListeningTo(mContent))
        mContent->AddListener(this);
    Refresh();
}

void CStatusBarLibrary::Refresh()
{
    // The record is reset before the early return, so without content no old feature pointer
    // remains for DoMessage to match.
    mSelectedCount = 0;
    mDescribed = nullptr;
    if (mContent == nullptr)
    {
        SetText(NString());
        return;
    }
    const NIndex visible = mContent->GetCount(true);
    const std::vector<CFeature*> selection = mContent->GetSelection();
    mSelectedCount = selection.size();
    NString text;
    // The selection takes precedence over the visible count: two selected of five visible gives
    // the "N of M" text, one selected gives its description, and only an empty selection falls
    // through to the plain counts. Zero visible features use the plural text with 0.
    if (selection.size() >= 2)
    {
        text.Format(CAppShell::GetString("StatusItemsNofM"), NIndex(selection.size()), visible);
    }
    else if (selection.size() == 1)
    {
        mDescribed = selection.front();
        text = DescribeFeature(selection.front());
    }
    else if (visible == 1)
    {
        text = CAppShell::GetString("StatusItems1");
    }
    else
    {
        text.Format(CAppShell::GetString("StatusItemsN"), visible);
    }
    SetText(text);
}

NString CStatusBarLibrary::DescribeFeature(const CFeature* feature) const
{
    NString text;
    if (feature == nullptr)
        return text;
    // The class value alone decides the static_cast below, so a feature must report the class it
    // really is. A class without a case gives an empty text.
    switch (feature->GetClass())
    {
    case kLibraryClassLine:
        text = CAppShell::GetString("StatusFeatureLine");
        break;
    case kLibraryClassPolygon:
        text = CAppShell::GetString("StatusFeaturePolygon");
        break;
    case kLibraryClassRoute:
    {
        auto* route = static_cast<const CFeatureRoute*>(feature);
        text.Format(CAppShell::GetString("StatusFeatureRoute"),
                    mConverter->FormatDistance(route->GetDistance()),
                    mConverter->FormatDuration(NDate(route->GetDuration())));
        break;
    }
    case kLibraryClassTrack:
    {
        auto* track = static_cast<const CFeatureTrack*>(feature);
        text.Format(CAppShell::GetString("StatusFeatureTrack"),
                    mConverter->FormatDistance(track->GetDistance()),
                    mConverter->FormatDuration(NDate(track->GetDuration())));
        break;
    }
    case kLibraryClassWaypoint:
    {
        auto* waypoint = static_cast<const CFeatureWaypoint*>(feature);
        text.Format(CAppShell::GetString("StatusFeatureWaypoint"),
                    mConverter->FormatCoordinate(waypoint->GetCoordinate()));
        break;
    }
    default:
        break;
    }
    return text;
}

void CStatusBarLibrary::DoMessage(NBroadcastMsg message, void* param)
{
    switch (message)
    {
    case kMsgGroupSelectionChanged:
    case kMsgGroupModified:
        // A message about a group other than the followed one is ignored.
        if (param == mContent)
            Refresh();
        break;
    case kMsgGroupFeatureModified:
        // A modification leaves the counts as they are: only the
        // description of the one selected feature can change.
        if (mContent != nullptr && mSelectedCount == 1 &&
            static_cast<const CFeature*>(static_cast<CLibraryObject*>(param)) == mDescribed)
            SetText(DescribeFeature(mDescribed));
        break;
    case kMsgGroupRemoved:
        if (param == mContent)
        {
            // The pointer is cleared before Refresh, which then empties the text and the record
            // instead of querying the removed group.
            mContent = nullptr;
            Refresh();
        }
        break;
    case kMsgUnitConverterChanged:
        Refresh();
        break;
    default:
        break;
    }
}
