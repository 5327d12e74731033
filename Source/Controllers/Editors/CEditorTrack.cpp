/*
 * Presents a track as a summary, a speed graph, an elevation graph and a list of its samples.
 * UpdateFields first collects the samples, fills gaps in their altitudes and builds a profile,
 * then derives the figures and both graphs from these. The sample, coordinate and altitude vectors
 * run in step, so one index, whether hovered in a graph or found from a selected row, addresses
 * all three and leads to the read-out on the map. The samples are plain pointers obtained from the
 * track and are dropped on detaching. The list receives the track only once its page is shown.
 */
#include "CEditorTrack.h"

#include "CEditorRoute.h"

#include "CAppShell.h"
#include "CAppTheme.h"
#include "CBrowserTrackSamples.h"
#include "CFeatureTrack.h"
#include "CGraphWidget.h"
#include "CImageButton.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CModelTrackSamples.h"
#include "CSegmentedButton.h"
#include "CStackedWidget.h"
#include "CTextEdit.h"
#include "CTrackSample.h"
#include "CUnitConverter.h"
#include "Geodesy.h"
#include "NDate.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Indexed by the same figure numbers as mCaptions, mFigures and the places table in
// BuildSummaryPage. A new figure needs its entry at the same position in each.
const char* const kCaptionKeys[kTrackFigureCount] = {
    "EditorDistanceTotal",  "EditorDistanceFlat",   "EditorDistanceClimb",  "EditorDistanceDrop",
    "EditorAltitudeMin",    "EditorAltitudeMax",    "EditorAltitudeAscent", "EditorAltitudeDescent",
    "TrackSummaryDuration", "TrackSummarySpeedMin", "TrackSummarySpeedAvg", "TrackSummarySpeedMax"};

NString Localised(const char* key) { return CAppShell::GetString(key); }

// Metres per second into the unit, and its axis title.
double GetSpeedFactor(CEditorTrack::SpeedUnit unit)
{
    // Multiplying by the factor converts: 10 m/s becomes 36 km/h. Metres per second leave the
    // switch and take the final 1.0.
    switch (unit)
    {
    case CEditorTrack::SpeedUnit::kKilometresPerHour:
        return 0.001 * 3600.0;
    case CEditorTrack::SpeedUnit::kMilesPerHour:
        return CEditorElevation::kMilesPerMetre * 3600.0;
    case CEditorTrack::SpeedUnit::kFeetPerSecond:
        return CEditorElevation::kFeetPerMetre;
    case CEditorTrack::SpeedUnit::kMetresPerSecond:
        break;
    }
    return 1.0;
}

// Returns the key of the title, which the caller still has to localise.
const char* GetSpeedTitle(CEditorTrack::SpeedUnit unit)
{
    switch (unit)
    {
    case CEditorTrack::SpeedUnit::kKilometresPerHour:
        return "TrackGraphSpeedKPH";
    case CEditorTrack::SpeedUnit::kMilesPerHour:
        return "TrackGraphSpeedMPH";
    case CEditorTrack::SpeedUnit::kFeetPerSecond:
        return "TrackGraphSpeedFPS";
    case CEditorTrack::SpeedUnit::kMetresPerSecond:
        break;
    }
    return "TrackGraphSpeedMPS";
}

float GetSpeed(const CTrackSample* sample) { return sample->GetVelocity().GetSpeed(); }
} // namespace

CEditorTrack::CEditorTrack(QWidget* parent)
    : CFeatureEditor(parent), mModel(std::make_unique<CModelTrackSamples>())
{
    BuildLayout();
    ConnectSignals();
}

CEditorTrack::~CEditorTrack()
{
    RemoveAllBroadcasters();
    // The model is owned by a member and dies before the QWidget base deletes the child list, so
    // the list gives it up first.
    if (mBrowser != nullptr)
        mBrowser->setModel(nullptr);
}

// Layout ------------------------------------------------------------------------------

void CEditorTrack::BuildLayout()
{
    auto* grid = new QGridLayout(GetContentPanel());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    // The widgets made without a parent here get one, and with it an owner, when a layout or the
    // page stack takes them in.
    auto* area = new QWidget;
    auto* areaGrid = new QGridLayout(area);
    areaGrid->setContentsMargins(0, 0, 0, 0);
    mPageSelector = new CSegmentedButton;
    mPageSelector->SetSegmentTitles({Localised("TrackSummary"), Localised("TrackSpeed"),
                                     Localised("TrackElevation"), Localised("TrackDetails")});
    mPages = new CStackedWidget;
    // Pages are added in the order of the segment titles, because SelectPanel uses the segment's
    // index directly as the page's index.
    mPages->addWidget(BuildSummaryPage());
    auto addPage = [this](QWidget* widget)
    {
        auto* page = new QWidget;
        auto* box = new QHBoxLayout(page);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(widget);
        mPages->addWidget(page);
    };
    mSpeedGraph = new CGraphWidget;
    mSpeedGraph->SetGraph(CGraphStyle());
    mElevationGraph = new CGraphWidget;
    mElevationGraph->SetGraph(CGraphStyle());
    mBrowser = new CBrowserTrackSamples;
    // ConnectSignals needs the list's selection model, which a Qt view has only after its model is
    // set.
    mBrowser->SetModel(mModel.get());
    addPage(mSpeedGraph);
    addPage(mElevationGraph);
    addPage(mBrowser);
    areaGrid->addWidget(mPageSelector, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    areaGrid->addWidget(mPages, 1, 0);
    areaGrid->setRowStretch(1, 1);

    grid->addWidget(area, 0, 0);
    grid->addWidget(CreateButtonRow(), 1, 0);
    grid->setRowStretch(0, 1);
}

QWidget* CEditorTrack::BuildSummaryPage()
{
    auto* page = new QWidget;
    auto* box = new QHBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);

    // The text fields are this editor's own; only their arrangement is shared with the route
    // editor.
    QGridLayout* left = CEditorRoute::LayOutTextFields(this);

    const CAppTheme* theme = CAppTheme::Instance();
    auto* right = new QGridLayout;
    const int topMargins[4] = {2, 1, 1, 2};
    for (int i = 0; i < kTrackFigureCount; ++i)
    {
        mCaptions[i] = theme->CreateHeaderLabel(page, 0, kCCanvasAlignRight);
        mCaptions[i]->SetText(Localised(kCaptionKeys[i]));
        mFigures[i] = theme->CreateHeaderLabel(page, 1, kCCanvasAlignLeft);
        // The first eight figures are two columns of four, so i % 4 gives neighbours in a row the
        // same margin: figures 1 and 5 both get 1.
        mFigures[i]->setContentsMargins(0, i < 8 ? topMargins[i % 4] : 1, 0, 0);
    }
    // Distances left and altitudes right in rows 0 to 3, then duration and
    // lowest speed, average and highest speed.
    const int places[kTrackFigureCount][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 2}, {1, 2},
                                              {2, 2}, {3, 2}, {4, 0}, {4, 2}, {5, 0}, {5, 2}};
    // Each place is the row and column of the caption, and the figure goes one column to its
    // right. Figure 8, at {4, 0}, has its caption in column 0 and its value in column 1.
    for (int i = 0; i < kTrackFigureCount; ++i)
    {
        right->addWidget(mCaptions[i], places[i][0], places[i][1]);
        right->addWidget(mFigures[i], places[i][0], places[i][1] + 1);
    }
    // Row 6 lies below the last used row and takes the spare height, which keeps the figures
    // together at the top.
    right->setRowStretch(6, 1);

    box->addLayout(left, 1);
    box->addLayout(right, 1);
    return page;
}

void CEditorTrack::ConnectSignals()
{
    connect(mPageSelector, &CSegmentedButton::SelectionChanged, this, &CEditorTrack::SelectPanel);
    connect(mBrowser->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CEditorTrack::SelectBrowser);
    // Hovering in either graph reaches this editor as a message, handled in DoMessage.
    mSpeedGraph->AddListener(this);
    mElevationGraph->AddListener(this);
    // Selected after the connections are made, so that a change signalled here reaches
    // SelectPanel.
    mPageSelector->SetSelection(kTrackPageSummary);
}

// Attach and fields ---------------------------------------------------------------------

void CEditorTrack::AttachEditor(const CEditorContext& context)
{
    mTrack = dynamic_cast<CFeatureTrack*>(context.feature);
    // With another page open the list is left alone until SelectPanel shows it.
    if (mPages->GetCurrentIndex() == kTrackPageDetails)
        ShowSamplesInList();
    CFeatureEditor::AttachEditor(context);
}

void CEditorTrack::DetachEditor(const CEditorContext& context)
{
    mTrack = nullptr;
    mModel->SetTrack(nullptr);
    // With the samples gone, ShowReadout finds every index out of range, so a late hover cannot
    // reach a sample of the former track.
    mSamples.clear();
    mCoordinates.clear();
    mAltitudes.clear();
    CFeatureEditor::DetachEditor(context);
}

void CEditorTrack::ShowSamplesInList()
{
    // Skips the handover when the list already has this track, as both attaching and each visit to
    // the page come through here.
    if (mModel->GetTrack() != mTrack)
        mModel->SetTrack(mTrack);
}

// While edit() runs, mTextEdit makes UpdateFields skip sampling, figures and graphs, and the
// list's model ignores the change. Both are reset right afterwards, so this covers only updates
// that arrive during the call itself.
template <typename Edit> void CEditorTrack::EditText(const Edit& edit)
{
    mTextEdit = true;
    mModel->SetListening(false);
    edit();
    mModel->SetListening(true);
    mTextEdit = false;
}

void CEditorTrack::SetFeatureName(const NString& name)
{
    EditText([&] { CFeatureEditor::SetFeatureName(name); });
}

void CEditorTrack::SetFeatureDescription(const NString& description)
{
    EditText([&] { CFeatureEditor::SetFeatureDescription(description); });
}

void CEditorTrack::SetFeatureLink(const NString& link)
{
    EditText([&] { CFeatureEditor::SetFeatureLink(link); });
}

void CEditorTrack::UpdateFields()
{
    // Filling the fields can lead back here; the flag ends such a nested call at once.
    if (mUpdating)
        return;
    mUpdating = true;
    if (mTrack != nullptr && !mTextEdit)
    {
        const bool metric = GetUnitConverter()->IsMetric();
        // Sampling comes first, because the summary, both graphs and the read-out use the profile
        // and vectors it rebuilds.
        SampleElevation();
        UpdateSummary();
        UpdateSpeedGraph(metric);
        UpdateElevationGraph(metric);
        ShowSelectedSample(mPages->GetCurrentIndex() == kTrackPageDetails);
    }
    CFeatureEditor::UpdateFields();
    mUpdating = false;
}

void CEditorTrack::SampleElevation()
{
    mSamples = mTrack != nullptr ? mTrack->GetSamples() : std::vector<CTrackSample*>();
    mProfile.Reset();
    mCoordinates.clear();
    mAltitudes.clear();
    mCoordinates.reserve(mSamples.size());
    mAltitudes.reserve(mSamples.size());
    CCoordinateRect bounds;
    bool missing = false;
    for (const CTrackSample* sample : mSamples)
    {
        const CCoordinate coordinate = sample->GetCoordinate();
        mCoordinates.push_back(coordinate);
        // An altitude of practically zero counts as missing, which includes a sample truly at sea
        // level. The bounds enclose just these samples, so elevation data is needed only for the
        // area to be filled.
        if (std::fabs(coordinate.GetAltitude()) < 1e-9)
        {
            missing = true;
            bounds.Include(coordinate);
        }
    }
    // Only the altitudes shown are filled in; the samples keep theirs.
    if (missing && bounds.IsSet() && mElevation.Covers(bounds))
        for (CCoordinate& coordinate : mCoordinates)
            if (std::fabs(coordinate.GetAltitude()) < 1e-9)
            {
                const CCoordinate sampled = mElevation.SampleAt(coordinate);
                // A zero or non-finite result is not taken over, and the coordinate keeps its
                // zero.
                if (std::fabs(sampled.GetAltitude()) >= 1e-9 && std::isfinite(sampled.GetAltitude()))
                    coordinate.SetAltitude(sampled.GetAltitude());
            }
    // The first sample has no predecessor, so the profile receives a default coordinate with it.
    // Filled-in altitudes count from here on: 120, 0, 130 with 125 found for the gap enters as
    // 120, 125, 130.
    CCoordinate previous;
    for (size_t i = 0; i < mSamples.size(); ++i)
    {
        mProfile.AddSample(previous, mCoordinates[i], GetSpeed(mSamples[i]));
        mAltitudes.push_back(mCoordinates[i].GetAltitude());
        previous = mCoordinates[i];
    }
}

void CEditorTrack::UpdateSummary()
{
    if (mTrack == nullptr)
        return;
    const CUnitConverter* units = GetUnitConverter();
    if (mSamples.empty())
    {
        // These loops rely on the distance figures, and likewise the altitude figures, having
        // consecutive numbers in the order of kCaptionKeys.
        for (int i = kTrackFigureTotal; i <= kTrackFigureDrop; ++i)
            mFigures[i]->SetText(Localised("UnknownDistance"));
        for (int i = kTrackFigureMin; i <= kTrackFigureDescent; ++i)
            mFigures[i]->SetText(Localised("UnknownAltitude"));
        for (int i : {kTrackFigureSpeedMin, kTrackFigureSpeedAvg, kTrackFigureSpeedMax})
            mFigures[i]->SetText(Localised("UnknownSpeed"));
        mFigures[kTrackFigureDuration]->SetText(Localised("UnknownDuration"));
        return;
    }
    // Total distance and duration come from the track itself, the other figures from the profile
    // with its filled-in altitudes. Nothing here makes flat, climb and drop add up to the total.
    const double distance = mTrack->GetDistance();
    const double duration = mTrack->GetDuration();
    mFigures[kTrackFigureTotal]->SetText(units->FormatDistance(distance));
    mFigures[kTrackFigureFlat]->SetText(units->FormatDistance(mProfile.GetFlatDistance()));
    mFigures[kTrackFigureClimb]->SetText(units->FormatDistance(mProfile.GetClimbDistance()));
    mFigures[kTrackFigureDrop]->SetText(units->FormatDistance(mProfile.GetDropDistance()));
    mFigures[kTrackFigureMin]->SetText(units->FormatAltitude(mProfile.GetMinAltitude()));
    mFigures[kTrackFigureMax]->SetText(units->FormatAltitude(mProfile.GetMaxAltitude()));
    mFigures[kTrackFigureAscent]->SetText(units->FormatAltitude(mProfile.GetAscent()));
    mFigures[kTrackFigureDescent]->SetText(units->FormatAltitude(mProfile.GetDescent()));
    mFigures[kTrackFigureSpeedMin]->SetText(units->FormatSpeed(mProfile.GetMinSpeed()));
    mFigures[kTrackFigureSpeedMax]->SetText(units->FormatSpeed(mProfile.GetMaxSpeed()));
    // A track whose samples all share one time has no average speed.
    const bool timed = duration > 1e-9 && std::isfinite(distance / duration);
    // For example, 3000 m in 600 s give 5 m/s. The duration is tested before the division, and the
    // finite test also rejects an unusable distance.
    mFigures[kTrackFigureSpeedAvg]->SetText(timed ? units->FormatSpeed(float(distance / duration))
                                                  : Localised("UnknownSpeed"));
    // The NDate carries a length of time in seconds here, not a point in time.
    mFigures[kTrackFigureDuration]->SetText(units->FormatDuration(NDate(duration)));
}

CEditorTrack::SpeedUnit CEditorTrack::ChooseSpeedUnit(float highestSpeed, bool metric)
{
    // Both limits equal 0.1 of the larger unit: 0.02778 m/s is 0.1 km/h and 0.044704 m/s is 0.1
    // mph. A track that peaks at 0.02 m/s, or 0.072 km/h, therefore stays in metres per second.
    if (metric)
        return highestSpeed >= 0.027777777777777778f ? SpeedUnit::kKilometresPerHour
                                                     : SpeedUnit::kMetresPerSecond;
    return highestSpeed >= 0.044704f ? SpeedUnit::kMilesPerHour : SpeedUnit::kFeetPerSecond;
}

void CEditorTrack::UpdateSpeedGraph(bool metric)
{
    if (mTrack == nullptr)
        return;
    // The highest speed picks one unit for the whole graph, so axis, title and values agree.
    const SpeedUnit unit = ChooseSpeedUnit(mProfile.GetMaxSpeed(), metric);
    const double factor = GetSpeedFactor(unit);

    CGraphAxis horizontal;
    const double d = mTrack->GetDuration();
    struct TimeScale
    {
        double below;
        const char* title;
        double seconds;
    };
    const TimeScale scales[] = {{120.0, "TrackGraphTimeSeconds", 1.0},
                                {3600.0, "TrackGraphTimeMinutes", 60.0},
                                {172800.0, "TrackGraphTimeHours", 3600.0},
                                {INFINITY, "TrackGraphTimeDays", 86400.0}};
    // The first scale whose limit lies above the duration wins: 119 s stay in seconds, exactly 120
    // s become 2 minutes, and 172800 s become 2 days. The test for INFINITY makes the last row
    // match even an infinite or undefined duration, so the axis always gets a title.
    for (const TimeScale& scale : scales)
        if (d < scale.below || scale.below == INFINITY)
        {
            horizontal.title = Localised(scale.title);
            horizontal.labels = CEditorElevation::MakeAxisLabels(0.0f, float(d / scale.seconds));
            break;
        }

    CGraphAxis vertical;
    // The axis reaches a tenth above the top speed, and the values are scaled so that the top
    // speed becomes 0.9. With a top of 20 m/s, or 72 km/h, the labels are made for 0 to 79.2 and a
    // sample at 10 m/s becomes 0.45.
    const double s = double(mProfile.GetMaxSpeed()) * factor;
    vertical.title = Localised(GetSpeedTitle(unit));
    vertical.labels = CEditorElevation::MakeAxisLabels(0.0f, float(s + 0.1 * s));
    // A track that never moved is divided by 1 instead of 0, so its values are 0 and not
    // undefined.
    const double scale = s < 1e-9 ? 1.0 : s;
    std::vector<float> values;
    values.reserve(mSamples.size());
    for (const CTrackSample* sample : mSamples)
        values.push_back(float(double(GetSpeed(sample)) * factor / scale * 0.9));

    mSpeedGraph->SetHorizontalAxis(horizontal);
    mSpeedGraph->SetVerticalAxis(vertical);
    // The unit's factor cancels out of the values, so changing the unit alters the axes but,
    // rounding aside, not the curve.
    if (values != mSpeedGraph->GetValues())
        mSpeedGraph->SetValues(values);
}

void CEditorTrack::UpdateElevationGraph(bool metric)
{
    if (mTrack == nullptr)
        return;
    // The altitudes and their limits both include the filled-in values, so the curve and its axis
    // match.
    const CEditorElevation::Graph graph =
        CEditorElevation::MakeElevationGraph("TrackGraph", mTrack->GetDistance(), mAltitudes,
                                             mProfile.GetMinAltitude(), mProfile.GetMaxAltitude(), metric);
    mElevationGraph->SetHorizontalAxis(graph.horizontal);
    mElevationGraph->SetVerticalAxis(graph.vertical);
    if (graph.values != mElevationGraph->GetValues())
        mElevationGraph->SetValues(graph.values);
}

// Read-outs ---------------------------------------------------------------------------------

void CEditorTrack::DoMessage(NBroadcastMsg message, void* param)
{
    // The parameter points to the sample's index. A hover message without one is left to the base
    // class.
    if (message == kMsgGraphHover && param != nullptr)
    {
        ShowHover(*static_cast<int32_t*>(param));
        return;
    }
    CFeatureEditor::DoMessage(message, param);
}

void CEditorTrack::ShowHover(int32_t index) { ShowReadout(index, mPages->GetCurrentIndex()); }

void CEditorTrack::ShowReadout(int32_t index, int page)
{
    // The sign is tested before the cast to size_t. Of ten samples 0 to 9 are accepted; any other
    // index, and any on the summary page, clears the annotation.
    if (index < 0 || size_t(index) >= mSamples.size() || page == kTrackPageSummary)
    {
        RemoveAnnotation();
        return;
    }
    const CUnitConverter* units = GetUnitConverter();
    const CTrackSample* sample = mSamples[size_t(index)];
    NString first, second;
    switch (page)
    {
    case kTrackPageSpeed:
        first.Format(Localised("TrackHoverSpeed"), units->FormatSpeed(GetSpeed(sample)));
        // Shows the time since the first sample: 1090 s against a start at 1000 s reads as 90 s.
        // The index check above guarantees that front() exists.
        second.Format(Localised("TrackHoverTime"),
                      units->FormatDuration(NDate(sample->GetTime().GetTimeInterval() -
                                                  mSamples.front()->GetTime().GetTimeInterval())));
        break;
    case kTrackPageElevation:
        // Takes the altitude from mCoordinates, so the read-out shows the filled-in value that the
        // graph draws.
        first.Format(Localised("TrackHoverAltitude"),
                     units->FormatCoordinateAltitude(mCoordinates[size_t(index)]));
        second.Format(Localised("TrackHoverDistance"), units->FormatDistance(mProfile.GetDistanceAt(index)));
        break;
    // The list page gives the sample's position and its full date and time instead of the time
    // elapsed.
    default:
        first.Format(Localised("TrackHoverPosition"), units->FormatCoordinate(sample->GetCoordinate()));
        second.Format(Localised("TrackHoverTime"), units->FormatDateTime(sample->GetTime()));
        break;
    }
    SetAnnotation(sample->GetCoordinate(), first, second);
}

void CEditorTrack::ShowSelectedSample(bool showing)
{
    // Leaves the annotation untouched, so updating the fields on a graph page does not wipe out a
    // hover.
    if (!showing)
        return;
    const std::vector<CTrackSample*> selected = mBrowser->GetSelectedSamples();
    if (selected.size() == 1)
    {
        // A row whose sample is not in the list (the two out of step) shows
        // nothing.
        const auto found = std::find(mSamples.begin(), mSamples.end(), selected.front());
        if (found != mSamples.end())
        {
            // The list yields a sample, while the read-out wants its index in mSamples. The page
            // is passed explicitly, so the text does not depend on what the page stack reports.
            ShowReadout(int32_t(found - mSamples.begin()), kTrackPageDetails);
            return;
        }
    }
    // Reached with no row, several rows or an unknown sample, none of which has a single place to
    // mark.
    RemoveAnnotation();
}

void CEditorTrack::SelectPanel(NIndex oldIndex, NIndex newIndex)
{
    // A page further along slides in from the right, an earlier one from the left.
    mPages->TransitionToIndex(newIndex, newIndex > oldIndex ? kCTransitionFromRight : kCTransitionFromLeft);
    // A read-out left by the old page goes first; the list page then puts up its own for a
    // selected row.
    RemoveAnnotation();
    if (newIndex == kTrackPageDetails)
    {
        // The list must have the current track before its selection is read.
        ShowSamplesInList();
        ShowSelectedSample(true);
    }
}

void CEditorTrack::SelectBrowser(const QItemSelection&, const QItemSelection&) { ShowSelectedSample(true); }
