/*
 * Checks the track editor's summary figures, its speed and elevation graphs, and the map read-outs
 * that go with its pages. MakeTrack gives tracks with known times, speeds and altitudes, and
 * OpenTrack attaches an editor to one and lets a test hover its graphs and read the mark. An
 * ElevationStandIn, created before the editor, either supplies altitudes or stands for having
 * none. Samples with altitude 0 are filled in for display from that data, and the tests insist
 * that this leaves the track itself unmodified.
 */
#include "CEditorTrack.h"

#include "CBrowserTrackSamples.h"
#include "CFeatureTrack.h"
#include "CGraphWidget.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CModelTrackSamples.h"
#include "CSegmentedButton.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "EditorTestSupport.h"
#include "NListener.h"

#include <QTest>

namespace
{
// A track north from 51 N: one sample every `interval` seconds, 0.001
// degrees apart (about 111 m), at the altitude given, northward speed 2 m/s.
std::unique_ptr<CFeatureTrack> MakeTrack(int count, double interval, double altitude = 0.0)
{
    // The samples span one interval fewer than their count: 11 samples 30 seconds apart last 300
    // seconds. An interval of 0 puts them all at the same moment.
    auto track = std::make_unique<CFeatureTrack>();
    track->SetName("Morning walk");
    std::vector<CTrackSample*> samples;
    for (int i = 0; i < count; ++i)
    {
        auto* sample = new CTrackSample();
        sample->SetCoordinate(CCoordinate(51.0 + 0.001 * i, -1.0, altitude));
        sample->SetVelocity(CVelocity(2.0f, 0.0f, 0.0f));
        sample->SetTime(NDate(800000000.0 + interval * i));
        samples.push_back(sample);
    }
    auto* segment = new CTrackSegment();
    segment->SetSamples(samples);
    track->SetSegments({segment});
    return track;
}

// Counts the modified messages of whatever it listens to and ignores all others, so that a test
// can show that an action sent none.
class ModifiedCount : public NListener
{
public:
    void DoMessage(NBroadcastMsg message, void*) override
    {
        count += message == kMsgLibraryObjectModified ? 1 : 0;
    }
    int count = 0;
};

// Holds an attached editor for the length of a test. The track belongs to the caller and must be
// declared first, because the destructor still detaches the editor from it.
struct OpenTrack
{
    explicit OpenTrack(CFeatureTrack* track)
    {
        editor.resize(900, 300);
        editor.AttachEditor(host.MakeContext(track));
        editor.RefreshEditor();
    }
    ~OpenTrack() { editor.DetachEditor(editor.GetContext()); }

    // Sends the message as the graph would, with a pointer to the index. The pointer is to the
    // parameter, so it is good for the length of the broadcast and no longer.
    void Hover(CGraphWidget* graph, int32_t index) { graph->BroadcastMessage(kMsgGraphHover, &index); }

    // Gives an empty string just when there is no mark: a mark with empty texts would still give
    // the separator.
    std::string Readout() const
    {
        CMapAnnotation* mark = host.Annotation();
        return mark == nullptr ? std::string() : Text(mark->GetText()) + " | " + Text(mark->GetDetail());
    }

    EditorHost host;
    CEditorTrack editor;
};

// Builds the expected text from the application's own string, so the tests do not hold the wording
// of any language.
std::string Formatted(const char* key, const NString& value)
{
    NString text;
    text.Format(CAppShell::GetString(key), value);
    return Text(text);
}
} // namespace

TEST(CEditorTrack, TwelveFiguresAndAnUnknownAverageWithoutDuration)
{
    ElevationStandIn elevation(false);
    auto track = MakeTrack(11, 30.0, 50.0);
    OpenTrack open(track.get());
    const CUnitConverter* units = CUnitConverter::GetShared();
    const CElevationProfile& profile = open.editor.GetProfile();
    // The track is level at 50 m, so climb, drop, ascent and descent are all zero. The average
    // comes from distance over duration and not from the stored speeds: about 1112 m in 300 s is
    // roughly 3.7 m/s, while every sample carries 2 m/s.
    const std::pair<int, std::string> expected[] = {
        {kTrackFigureTotal, Text(units->FormatDistance(track->GetDistance()))},
        {kTrackFigureFlat, Text(units->FormatDistance(profile.GetFlatDistance()))},
        {kTrackFigureClimb, Text(units->FormatDistance(0.0))},
        {kTrackFigureDrop, Text(units->FormatDistance(0.0))},
        {kTrackFigureMin, Text(units->FormatAltitude(50.0))},
        {kTrackFigureMax, Text(units->FormatAltitude(50.0))},
        {kTrackFigureAscent, Text(units->FormatAltitude(0.0))},
        {kTrackFigureDescent, Text(units->FormatAltitude(0.0))},
        {kTrackFigureDuration, Text(units->FormatDuration(NDate(300.0)))},
        {kTrackFigureSpeedMin, Text(units->FormatSpeed(2.0f))},
        {kTrackFigureSpeedAvg, Text(units->FormatSpeed(float(track->GetDistance() / 300.0)))},
        {kTrackFigureSpeedMax, Text(units->FormatSpeed(2.0f))},
    };
    for (const auto& [figure, text] : expected)
        EXPECT_EQ(Text(open.editor.GetFigure(figure)->GetText()), text) << figure;
    EXPECT_EQ(Text(open.editor.GetCaption(kTrackFigureSpeedAvg)->GetText()),
              Localised("TrackSummarySpeedAvg"));

    // Every sample at one time: figures, graphs, no division by zero.
    auto still = MakeTrack(200, 0.0, 50.0);
    OpenTrack same(still.get());
    // A duration of zero leaves the average without a meaning, so it reads as unknown. The graph
    // still has a value for every sample, but its time axis has no range and hence no labels.
    EXPECT_EQ(Text(same.editor.GetFigure(kTrackFigureSpeedAvg)->GetText()), Localised("UnknownSpeed"));
    EXPECT_EQ(same.editor.GetSpeedGraph()->GetValues().size(), 200u);
    EXPECT_TRUE(same.editor.GetSpeedGraph()->GetHorizontalAxis().labels.empty());
    for (float value : same.editor.GetSpeedGraph()->GetValues())
        EXPECT_TRUE(std::isfinite(value));

    CFeatureTrack empty;
    // Without samples there is no lowest, highest or total to show, and the figures read as
    // unknown instead of zero.
    OpenTrack none(&empty);
    EXPECT_EQ(Text(none.editor.GetFigure(kTrackFigureSpeedMax)->GetText()), Localised("UnknownSpeed"));
    EXPECT_EQ(Text(none.editor.GetFigure(kTrackFigureTotal)->GetText()), Localised("UnknownDistance"));
    EXPECT_EQ(Text(none.editor.GetFigure(kTrackFigureMin)->GetText()), Localised("UnknownAltitude"));
    EXPECT_EQ(Text(none.editor.GetFigure(kTrackFigureDuration)->GetText()), Localised("UnknownDuration"));
}

TEST(CEditorTrack, TimeAxisAndSpeedUnits)
{
    ElevationStandIn elevation(false);
    struct Case
    {
        double duration;
        const char* title;
    };
    const Case cases[] = {{90.0, "TrackGraphTimeSeconds"},
                          {120.0, "TrackGraphTimeMinutes"},
                          {3600.0, "TrackGraphTimeHours"},
                          {172800.0, "TrackGraphTimeDays"}};
    for (const Case& c : cases)
    {
        // With two samples the interval is the whole duration, so each case sets the length of the
        // time axis directly.
        auto track = MakeTrack(2, c.duration, 10.0);
        OpenTrack open(track.get());
        EXPECT_EQ(Text(open.editor.GetSpeedGraph()->GetHorizontalAxis().title), Localised(c.title))
            << c.duration;
    }
    using Unit = CEditorTrack::SpeedUnit;
    // The unit changes at about 0.1 of the larger one. 0.02 m/s is 0.072 km/h and stays in metres
    // per second, while 0.028 m/s is just over 0.1 km/h; likewise 0.04 m/s is about 0.089 mph and
    // 0.045 m/s just over 0.1.
    EXPECT_EQ(CEditorTrack::ChooseSpeedUnit(0.02f, true), Unit::kMetresPerSecond);
    EXPECT_EQ(CEditorTrack::ChooseSpeedUnit(0.028f, true), Unit::kKilometresPerHour);
    EXPECT_EQ(CEditorTrack::ChooseSpeedUnit(0.04f, false), Unit::kFeetPerSecond);
    EXPECT_EQ(CEditorTrack::ChooseSpeedUnit(0.045f, false), Unit::kMilesPerHour);

    // 2 m/s is 7.2 km/h: the highest speed draws at 0.9 of the height.
    auto track = MakeTrack(5, 60.0, 10.0);
    OpenTrack open(track.get());
    // The unit system is passed in, so the titles checked here do not depend on the current
    // setting.
    open.editor.UpdateSpeedGraph(true);
    EXPECT_EQ(Text(open.editor.GetSpeedGraph()->GetVerticalAxis().title), Localised("TrackGraphSpeedKPH"));
    for (float value : open.editor.GetSpeedGraph()->GetValues())
        EXPECT_FLOAT_EQ(value, 0.9f);
    open.editor.UpdateSpeedGraph(false);
    EXPECT_EQ(Text(open.editor.GetSpeedGraph()->GetVerticalAxis().title), Localised("TrackGraphSpeedMPH"));
}

TEST(CEditorTrack, OpeningShowsElevationDataAltitudesWithoutChangingTheTrack)
{
    ElevationStandIn elevation;
    auto track = MakeTrack(11, 30.0, 0.0);
    track->GetSamples()[3]->SetCoordinate(CCoordinate(51.003, -1.0, 75.0));
    ModifiedCount modified;
    // Listening starts before the editor opens, so a change made to the track while opening would
    // be counted.
    track->AddListener(&modified);
    OpenTrack open(track.get());
    EXPECT_EQ(modified.count, 0);
    EXPECT_FALSE(open.editor.IsModified());
    for (const CTrackSample* sample : track->GetSamples())
    {
        if (sample != track->GetSamples()[3])
        {
            EXPECT_EQ(sample->GetCoordinate().GetAltitude(), 0.0);
        }
    }
    // The filled-in altitudes are kept by the editor, beside the track: the samples still hold 0
    // while these run from 100 to 200 m.
    const std::vector<double>& shown = open.editor.GetShownAltitudes();
    ASSERT_EQ(shown.size(), 11u);
    EXPECT_NEAR(shown[0], 100.0, 1e-6);
    EXPECT_NEAR(shown[10], 200.0, 1e-6);
    EXPECT_DOUBLE_EQ(shown[3], 75.0);
    EXPECT_NEAR(open.editor.GetProfile().GetMaxAltitude(), 200.0, 1e-6);
    EXPECT_EQ(Text(open.editor.GetFigure(kTrackFigureMax)->GetText()),
              Text(CUnitConverter::GetShared()->FormatAltitude(open.editor.GetProfile().GetMaxAltitude())));
    const std::vector<float> values = open.editor.GetElevationGraph()->GetValues();
    EXPECT_FLOAT_EQ(values[10], 0.9f);
    // Cancel has nothing to restore.
    open.editor.CommandCancel();
    EXPECT_EQ(modified.count, 0);
    // The counter is destroyed before the track, so it must stop listening first.
    track->RemoveListener(&modified);
}

TEST(CEditorTrack, HoverReadOutsFollowThePage)
{
    ElevationStandIn elevation(false);
    auto track = MakeTrack(11, 30.0, 40.0);
    OpenTrack open(track.get());
    const CUnitConverter* units = CUnitConverter::GetShared();
    const CTrackSample* sample = track->GetSamples()[4];

    // The editor is still on the page it opened with, where hovering the speed graph must not put
    // a mark on the map.
    open.Hover(open.editor.GetSpeedGraph(), 4);
    EXPECT_EQ(open.Readout(), "");

    open.editor.GetPageSelector()->SetSelection(kTrackPageSpeed);
    open.Hover(open.editor.GetSpeedGraph(), 4);
    // The time is counted from the start of the track: sample 4 at 30-second intervals gives 120
    // seconds.
    EXPECT_EQ(open.Readout(), Formatted("TrackHoverSpeed", units->FormatSpeed(2.0f)) + " | " +
                                  Formatted("TrackHoverTime", units->FormatDuration(NDate(120.0))));
    EXPECT_NEAR(open.host.Annotation()->GetCoordinate().GetLatitude(), 51.004, 1e-12);

    open.editor.GetPageSelector()->SetSelection(kTrackPageElevation);
    // Changing the page removes the mark at once, without waiting for the graph to report that the
    // hover has ended.
    EXPECT_EQ(open.Readout(), "");
    open.Hover(open.editor.GetElevationGraph(), 4);
    EXPECT_EQ(open.Readout(),
              Formatted("TrackHoverAltitude", units->FormatCoordinateAltitude(sample->GetCoordinate())) +
                  " | " +
                  Formatted("TrackHoverDistance",
                            units->FormatDistance(open.editor.GetProfile().GetDistanceAt(4))));
    open.Hover(open.editor.GetElevationGraph(), -1);
    EXPECT_EQ(open.Readout(), "");

    // The details page reads out the one selected sample.
    open.editor.GetPageSelector()->SetSelection(kTrackPageDetails);
    CModelTrackSamples* model = open.editor.GetSamplesModel();
    ASSERT_EQ(model->GetTrack(), track.get());
    // The model is a tree with segments at the top and their samples below, so a sample's index
    // needs its segment's index as parent.
    const QModelIndex segment = model->index(0, 0);
    ASSERT_EQ(model->rowCount(segment), 11);
    open.editor.GetSampleBrowser()->selectionModel()->select(
        model->index(4, 0, segment), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Here the sample's own date and time is shown, where the speed page gives the time since the
    // start.
    EXPECT_EQ(open.Readout(),
              Formatted("TrackHoverPosition", units->FormatCoordinate(sample->GetCoordinate())) + " | " +
                  Formatted("TrackHoverTime", units->FormatDateTime(sample->GetTime())));
    open.editor.GetPageSelector()->SetSelection(kTrackPageSummary);
    // The sample was not deselected by the test, yet its mark must go when the details page is
    // left.
    EXPECT_EQ(open.Readout(), "");
}

TEST(CEditorTrack, TypingANameKeepsTheGraphs)
{
    ElevationStandIn elevation;
    // Altitude 0 makes the editor look up elevations on opening, so a renewed lookup after the
    // typing would raise the count.
    auto track = MakeTrack(50, 10.0, 0.0);
    OpenTrack open(track.get());
    const int sampled = elevation.samples;
    open.editor.GetNameField()->setFocus();
    open.editor.GetNameField()->end(false);
    QTest::keyClicks(open.editor.GetNameField(), "x");
    EXPECT_EQ(Text(track->GetName()), "Morning walkx");
    EXPECT_EQ(elevation.samples, sampled);
    EXPECT_TRUE(open.editor.IsModified());
}
