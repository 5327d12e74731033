/*
 * Shows a track as a two-level tree, with segments at the top and their samples below. SetTrack
 * moves the listening from the old track to the new one and resets; after that, a change to this
 * track or to the units schedules another reset. Rebuild starts from nothing each time, and
 * without a track it leaves the model with no rows.
 */
#include "CModelTrackSamples.h"

#include "CFeatureTrack.h"
#include "CItemTrackSample.h"
#include "CTrackSegment.h"
#include "CUnitConverter.h"
#include "ModelColumns.h"

#include <QMetaObject>
#include "QtBundle.h"

namespace
{
const ModelColumn kColumns[kTrackSampleColumnCount] = {
    {"BrowserTime", kTrackSampleColumnTime, 33},
    {"BrowserPosition", kTrackSampleColumnPosition, 33},
    {"BrowserAltitude", kTrackSampleColumnAltitude, 33},
    {"BrowserSpeed", kTrackSampleColumnSpeed, 33},
};
} // namespace

CModelTrackSamples::CModelTrackSamples()
{
    SetModelHeaders(*this, kColumns, kTrackSampleColumnCount);
    CUnitConverter::GetShared()->AddListener(this);
}

CModelTrackSamples::~CModelTrackSamples()
{
    RemoveAllBroadcasters();
    Clear();
}

void CModelTrackSamples::SetTrack(CFeatureTrack* track)
{
    // The old track must be left before the pointer is overwritten, or its messages would still
    // arrive here.
    if (mTrack != nullptr)
        mTrack->RemoveListener(this);
    mTrack = track;
    if (mTrack != nullptr)
        mTrack->AddListener(this);
    ResetModel();
}

void CModelTrackSamples::Rebuild()
{
    std::vector<CTrackSegment*> segments;
    if (mTrack != nullptr)
        segments = mTrack->GetSegments();
    // Dropping to zero rows first deletes the old title items together with their sample children.
    setRowCount(0);
    setRowCount(int(segments.size()));
    setColumnCount(kTrackSampleColumnCount);
    QString format = GetBundleQString("TrackSegmentN", "Segment %1");
    for (int row = 0; row < int(segments.size()); ++row)
    {
        // Segments count from 1, so row 0 gives "Segment 1". A text without the %1 marker gets the
        // number appended, because arg() would have nowhere to put it.
        QString title = format.contains(QLatin1String("%1"))
                            ? format.arg(row + 1)
                            : format + QLatin1Char(' ') + QString::number(row + 1);
        auto* titleItem = new CItemTrackSample(title, nullptr, kTrackSampleColumnTitle, Qt::ItemFlags(33));
        setItem(row, 0, titleItem);
        const std::vector<CTrackSample*>& samples = segments[size_t(row)]->GetSamples();
        // Sized once before the cells go in; a segment without samples keeps its title row and
        // gets no children.
        titleItem->setRowCount(int(samples.size()));
        titleItem->setColumnCount(kTrackSampleColumnCount);
        for (int sample = 0; sample < int(samples.size()); ++sample)
            for (int column = 0; column < kTrackSampleColumnCount; ++column)
                titleItem->setChild(sample, column,
                                    new CItemTrackSample(QString(), samples[size_t(sample)],
                                                         kColumns[column].kind,
                                                         Qt::ItemFlags(kColumns[column].flags)));
    }
}

void CModelTrackSamples::DoMessage(NBroadcastMsg message, void* param)
{
    // param is an untyped address, so the track is cast to its base first: the base part of an
    // object can lie at another address than the object itself.
    if ((message == kMsgLibraryObjectModified && param == static_cast<CLibraryObject*>(mTrack)) ||
        message == kMsgUnitConverterChanged)
        ScheduleReset();
}
