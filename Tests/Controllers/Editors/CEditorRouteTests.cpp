/*
 * Checks the route editor from the axis arithmetic of its graphs up to whole editing sessions on a
 * route. MakeRoute builds the route, OpenRoute attaches the editor to it, and the tests then press
 * controls or change the route and compare names, figures, graph values and the map mark. Where
 * elevations matter, an ElevationStandIn is created before the editor opens, since opening already
 * samples the path. Several tests end by cancelling or reverting, which must return the route to
 * its state when the editor was attached.
 */
#include "CEditorRoute.h"

#include "CBrowserRoutePoints.h"
#include "CComboBox.h"
#include "CEditorRoutePoint.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CGraphWidget.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CModelRoutePoints.h"
#include "CPushButton.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CSegmentedButton.h"
#include "EditorTestSupport.h"
#include "NBroadcaster.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>

namespace
{
// A route straight north from 51 N: `count` points `spacing` degrees apart.
std::unique_ptr<CFeatureRoute> MakeRoute(int count, double spacing = 0.001, const char* name = "Mill to Quay")
{
    auto route = std::make_unique<CFeatureRoute>();
    route->SetName(name);
    std::vector<CRouteSegment*> segments;
    for (int i = 0; i < count; ++i)
        segments.push_back(new CRouteSegment(CCoordinate(51.0 + spacing * i, -1.0)));
    route->InsertSegments(segments, kSegmentIndexEnd);
    return route;
}

// The names in route order, so that one comparison covers the order and the number of points
// together.
std::vector<std::string> PointNames(const CFeatureRoute& route)
{
    std::vector<std::string> names;
    for (const CRoutePoint* point : route.GetRoutePoints())
        names.push_back(Text(point->GetName()));
    return names;
}

// Names the first six points at most, as the table has six entries; further points stay unnamed.
void NamePoints(CFeatureRoute& route)
{
    const char* names[] = {"A", "B", "C", "D", "E", "F"};
    for (NIndex i = 0; i < route.GetCount() && i < 6; ++i)
        route.GetRoutePoint(i)->SetName(names[i]);
}

// Keeps the editor attached to a route for the length of a test. It does not own the route, so the
// route must be declared before it and thus outlive the detaching in the destructor.
struct OpenRoute
{
    explicit OpenRoute(CFeatureRoute* route)
    {
        editor.resize(900, 300);
        editor.AttachEditor(host.MakeContext(route));
        editor.RefreshEditor();
    }
    ~OpenRoute() { editor.DetachEditor(editor.GetContext()); }

    void SelectRow(int row)
    {
        // The list of points stays empty until the details page is shown, so the page is chosen
        // before any row is selected.
        editor.GetPageSelector()->SetSelection(kRoutePageDetails);
        // The reset comes before the index is made, because resetting a model makes its earlier
        // indexes invalid. ClearAndSelect then leaves this row as the whole selection.
        editor.GetPointsModel()->ResetModel();
        QItemSelectionModel* selection = editor.GetPointList()->selectionModel();
        selection->select(editor.GetPointsModel()->index(row, 0),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // A press of a modify segment, as the bar reports it.
    void Modify(NIndex segment) { emit editor.GetModifyBar()->SelectionChanged(-1, segment); }

    EditorHost host;
    CEditorRoute editor;
};
} // namespace

TEST(CEditorRoute, AxisLabelsStayInsideTheAxis)
{
    struct Case
    {
        float low, high;
        std::vector<std::pair<float, std::string>> labels;
    };
    // Labels stand at one to four steps above the low end, with the step near a fifth of the
    // range. From 88 to 232 the range is 144 and the step 29, so the first label is 88 + 29 = 117
    // at 29/144, about 0.2. From 99.96 to 100.44 the step is 0.1, which needs two decimals in the
    // text. Equal ends leave no range to divide by and give no labels.
    const Case cases[] = {
        {0.0f, 1500.0f, {{0.2f, "300"}, {0.4f, "600"}, {0.6f, "900"}, {0.8f, "1200"}}},
        // Whole steps of 1 would put three labels past 2 km: half steps fit.
        {0.0f, 2.0f, {{0.25f, "0.5"}, {0.5f, "1"}, {0.75f, "1.5"}, {1.0f, "2"}}},
        {88.0f,
         232.0f,
         {{29.0f / 144.0f, "117"},
          {58.0f / 144.0f, "146"},
          {87.0f / 144.0f, "175"},
          {116.0f / 144.0f, "204"}}},
        {99.96f,
         100.44f,
         {{0.1f / 0.48f, "100.06"},
          {0.2f / 0.48f, "100.16"},
          {0.3f / 0.48f, "100.26"},
          {0.4f / 0.48f, "100.36"}}},
        {5.0f, 5.0f, {}},
    };
    for (const Case& c : cases)
    {
        const std::vector<CGraphLabel> labels = CEditorElevation::MakeAxisLabels(c.low, c.high);
        // Stops here on a wrong count, since the loop below indexes the expected labels by the
        // same i.
        ASSERT_EQ(labels.size(), c.labels.size()) << c.low << " " << c.high;
        for (size_t i = 0; i < labels.size(); ++i)
        {
            EXPECT_NEAR(labels[i].position, c.labels[i].first, 2e-3) << c.high << " " << i;
            // The last label may stand exactly on the end of the axis, as 2 does on the axis from
            // 0 to 2, so a rounding error is allowed for.
            EXPECT_LE(labels[i].position, 1.0f + 1e-6f);
            EXPECT_EQ(Text(labels[i].text), c.labels[i].second) << c.high << " " << i;
        }
    }
}

TEST(CEditorRoute, DistanceAxisUnitsAndElevationGraph)
{
    AppTestFolder test;
    struct Case
    {
        double metres;
        bool metric;
        const char* title;
    };
    // The pairs close in on the change of unit. 1500 m still reads in metres and 2000 m in
    // kilometres; 800 m is about 0.497 miles and reads in feet, while 805 m is just over half a
    // mile and reads in miles.
    const Case cases[] = {{1500, true, "RouteGraphDistanceMetres"},
                          {2000, true, "RouteGraphDistanceKm"},
                          {800, false, "RouteGraphDistanceFeet"},
                          {805, false, "RouteGraphDistanceMiles"}};
    for (const Case& c : cases)
        EXPECT_EQ(Text(CEditorElevation::MakeDistanceAxis("RouteGraph", c.metres, c.metric).title),
                  Localised(c.title))
            << c.metres;

    // Flat: no vertical labels, every value at 0.1, origin 0.
    auto flat = CEditorElevation::MakeElevationGraph("RouteGraph", 1000, {20, 20, 20}, 20, 20, true);
    EXPECT_TRUE(flat.vertical.labels.empty());
    EXPECT_FLOAT_EQ(flat.vertical.origin, 0.0f);
    for (float value : flat.values)
        EXPECT_FLOAT_EQ(value, 0.1f);
    // Across sea level the origin stands at altitude 0; in feet the same.
    auto coast = CEditorElevation::MakeElevationGraph("RouteGraph", 1000, {-10, 0, 30}, -10, 30, true);
    // The lowest altitude is drawn at 0.1 and the highest at 0.9. Sea level lies 10 above the
    // bottom of a range of 40, so it stands at 10/40 × 0.8 + 0.1 = 0.3, the same height as the
    // middle value.
    EXPECT_FLOAT_EQ(coast.vertical.origin, 10.0f / 40.0f * 0.8f + 0.1f);
    EXPECT_FLOAT_EQ(coast.values[0], 0.1f);
    EXPECT_FLOAT_EQ(coast.values[1], coast.vertical.origin);
    EXPECT_FLOAT_EQ(coast.values[2], 0.9f);
    auto feet = CEditorElevation::MakeElevationGraph("RouteGraph", 1000, {-10, 0, 30}, -10, 30, false);
    // Changing to feet scales both ends of the range alike, so the origin keeps its place and just
    // the title and labels differ.
    EXPECT_FLOAT_EQ(feet.vertical.origin, coast.vertical.origin);
    EXPECT_EQ(Text(feet.vertical.title), Localised("RouteGraphAltitudeFeet"));
}

TEST(CEditorRoute, FiguresAndGraphFromTheSampledPath)
{
    ElevationStandIn elevation;
    auto route = MakeRoute(3, 0.005);
    OpenRoute open(route.get());
    CEditorRoute& editor = open.editor;
    const CUnitConverter* units = CUnitConverter::GetShared();

    // Samples at most the data's resolution apart, climbing with the plane.
    const auto& samples = editor.GetSamples();
    // The route has three points over 0.01 degrees, about 1.1 km, so more than ten samples proves
    // that positions between the points were added.
    ASSERT_GT(samples.size(), 10u);
    for (size_t i = 1; i < samples.size(); ++i)
        EXPECT_GE(samples[i].GetLatitude(), samples[i - 1].GetLatitude());
    EXPECT_NEAR(samples.front().GetAltitude(), 100.0, 1e-6);
    EXPECT_NEAR(samples.back().GetAltitude(), 200.0, 1e-6);

    EXPECT_EQ(Text(editor.GetFigure(0)->GetText()), Text(units->FormatDistance(route->GetDistance())));
    EXPECT_NEAR(editor.GetProfile().GetMinAltitude(), 100.0, 1e-6);
    EXPECT_NEAR(editor.GetProfile().GetMaxAltitude(), 200.0, 1e-6);
    EXPECT_EQ(Text(editor.GetFigure(4)->GetText()),
              Text(units->FormatAltitude(editor.GetProfile().GetMinAltitude())));
    EXPECT_EQ(Text(editor.GetFigure(5)->GetText()),
              Text(units->FormatAltitude(editor.GetProfile().GetMaxAltitude())));
    EXPECT_EQ(Text(editor.GetFigure(6)->GetText()),
              Text(units->FormatAltitude(editor.GetProfile().GetAscent())));
    EXPECT_EQ(editor.GetTypeMenu()->GetSelectedTag(), int64_t(kRouteTypeDirect));

    const std::vector<float> values = editor.GetGraph()->GetValues();
    // One value per sample: the index that the graph reports on hovering can be used directly as
    // an index into the samples.
    ASSERT_EQ(values.size(), samples.size());
    EXPECT_FLOAT_EQ(values.front(), 0.1f);
    EXPECT_FLOAT_EQ(values.back(), 0.9f);
    EXPECT_EQ(editor.GetGraph()->GetVerticalAxis().labels.size(), 4u);

    // Hovering the graph reads out on the elevation page only.
    editor.ShowHover(int32_t(samples.size() - 1));
    EXPECT_EQ(open.host.Annotation(), nullptr);
    editor.GetPageSelector()->SetSelection(kRoutePageElevation);
    int32_t hovered = int32_t(samples.size() - 1);
    // The message carries a pointer to the hovered index. An index of -1 means that nothing is
    // hovered and takes the mark away, as the end of this test shows.
    editor.GetGraph()->BroadcastMessage(kMsgGraphHover, &hovered);
    ASSERT_NE(open.host.Annotation(), nullptr);
    NString expected;
    expected.Format(CAppShell::GetString("RouteHoverAltitude"),
                    units->FormatCoordinateAltitude(samples.back()));
    EXPECT_EQ(Text(open.host.Annotation()->GetText()), Text(expected));
    hovered = -1;
    editor.GetGraph()->BroadcastMessage(kMsgGraphHover, &hovered);
    EXPECT_EQ(open.host.Annotation(), nullptr);
}

TEST(CEditorRoute, WithoutElevationDataThePathPointsAndWithoutPointsUnknownFigures)
{
    ElevationStandIn elevation(false);
    auto route = MakeRoute(3, 0.005);
    OpenRoute open(route.get());
    EXPECT_EQ(open.editor.GetSamples().size(), 3u);
    EXPECT_EQ(elevation.samples, 0);

    auto empty = MakeRoute(0);
    OpenRoute none(empty.get());
    EXPECT_TRUE(none.editor.GetSamples().empty());
    // A route without points has unknown figures, which is not the same as a distance or duration
    // of zero.
    EXPECT_EQ(Text(none.editor.GetFigure(0)->GetText()), Localised("UnknownDistance"));
    EXPECT_EQ(Text(none.editor.GetFigure(5)->GetText()), Localised("UnknownAltitude"));
    EXPECT_EQ(Text(none.editor.GetFigure(8)->GetText()), Localised("UnknownDuration"));
    EXPECT_TRUE(none.editor.GetGraph()->GetValues().empty());
    EXPECT_TRUE(none.editor.GetGraph()->GetVerticalAxis().labels.empty());
}

TEST(CEditorRoute, TypingANameSamplesNothingAgain)
{
    ElevationStandIn elevation;
    auto route = MakeRoute(4, 0.005);
    OpenRoute open(route.get());
    const int32_t sampled = open.editor.GetSamplingCount();
    const int before = elevation.samples;
    CLineEdit* name = open.editor.GetNameField();
    name->setFocus();
    // Moves the cursor to the end without selecting, so the letters are appended to the name
    // instead of replacing it.
    name->end(false);
    QTest::keyClicks(name, "ab");
    EXPECT_EQ(Text(route->GetName()), "Mill to Quayab");
    EXPECT_TRUE(open.editor.IsModified());
    EXPECT_EQ(open.editor.GetSamplingCount(), sampled);
    EXPECT_EQ(elevation.samples, before);
    // A change of the geometry samples again.
    route->GetRoutePoint(1)->SetCoordinate(CCoordinate(51.006, -1.0));
    // The point moved from 51.005 to 51.006 through the route itself, so the editor had to notice
    // it without a call from the test. One change costs exactly one new sampling.
    EXPECT_EQ(open.editor.GetSamplingCount(), sampled + 1);
}

TEST(CEditorRoute, PointListAddRemoveAndReorder)
{
    AppTestFolder test;
    // Each step below starts from the order the last one left: A B C D, then B A C D, B A D C and
    // A D C, before two waypoints are appended. Changing one step therefore changes what the later
    // ones expect.
    auto route = MakeRoute(4);
    NamePoints(*route);
    OpenRoute open(route.get());
    CSegmentedButton* bar = open.editor.GetModifyBar();

    // Nothing selected: only add is offered.
    open.editor.UpdatePointSelection(false);
    EXPECT_TRUE(bar->IsSegmentEnabled(kRouteModifyAdd));
    EXPECT_FALSE(bar->IsSegmentEnabled(kRouteModifyRemove));
    EXPECT_FALSE(bar->IsSegmentEnabled(kRouteModifyUp));
    EXPECT_FALSE(bar->IsSegmentEnabled(kRouteModifyDown));

    // Up on row 1 goes to the front and selects row 0.
    open.SelectRow(1);
    EXPECT_TRUE(bar->IsSegmentEnabled(kRouteModifyUp));
    open.Modify(kRouteModifyUp);
    EXPECT_EQ(PointNames(*route), (std::vector<std::string>{"B", "A", "C", "D"}));
    EXPECT_EQ(open.editor.GetPointList()->GetSelectedRow(), 0);
    // Selection follows the moved point, so the buttons must be worked out again for its new row:
    // row 0 has nothing above it.
    EXPECT_FALSE(bar->IsSegmentEnabled(kRouteModifyUp));
    // The one selected point is marked on the map.
    ASSERT_NE(open.host.Annotation(), nullptr);
    EXPECT_EQ(Text(open.host.Annotation()->GetText()), "B");

    // Down on row 2 selects row 3; the last row cannot go down.
    open.SelectRow(2);
    open.Modify(kRouteModifyDown);
    EXPECT_EQ(PointNames(*route), (std::vector<std::string>{"B", "A", "D", "C"}));
    EXPECT_EQ(open.editor.GetPointList()->GetSelectedRow(), 3);
    EXPECT_FALSE(bar->IsSegmentEnabled(kRouteModifyDown));

    open.SelectRow(0);
    open.Modify(kRouteModifyRemove);
    EXPECT_EQ(PointNames(*route), (std::vector<std::string>{"A", "D", "C"}));

    // Waypoints go to the end in the order given, in one change.
    CFeatureWaypoint north, south;
    north.SetName("North");
    north.SetCoordinate(CCoordinate(51.1, -1.0));
    south.SetName("South");
    south.SetCoordinate(CCoordinate(50.9, -1.0));
    // South comes before north, against their order along the route's direction, so sorting by
    // position would show up. The route has three points left, which puts the two at indexes 3 and
    // 4.
    open.editor.AddWaypoints({&south, &north});
    ASSERT_EQ(route->GetCount(), 5);
    EXPECT_EQ(route->GetRoutePoint(3)->GetWaypoint(), &south);
    EXPECT_EQ(route->GetRoutePoint(4)->GetWaypoint(), &north);
    // The map shows the route with its new waypoints.
    const std::vector<CFeature*> shown = open.editor.GetFeatureGroup()->GetFeatures(false);
    EXPECT_NE(std::find(shown.begin(), shown.end(), &north), shown.end());
    EXPECT_TRUE(open.editor.IsModified());

    // Cancel brings the route back as it was opened.
    QSignalSpy closed(&open.editor, &CFeatureEditor::CloseEditor);
    open.editor.CommandCancel();
    // All the edits are undone at once: both moves, the removed point and the two waypoints.
    EXPECT_EQ(PointNames(*route), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(closed.count(), 1);
}

TEST(CEditorRoute, ReverseSwapsTheNamePartsAndRecalculateInvalidates)
{
    AppTestFolder test;
    struct Case
    {
        const char* name;
        const char* reversed;
    };
    // The name is split at its first "to", in whatever case, and that word is kept as written:
    // "Mill TO Quay to Abbey" becomes "Quay to Abbey", "TO", "Mill". A name without the word stays
    // as it is, though its points are still reversed.
    const Case cases[] = {{"Mill to Quay", "Quay to Mill"},
                          {"Mill TO Quay to Abbey", "Quay to Abbey TO Mill"},
                          {"Round the lake", "Round the lake"}};
    for (const Case& c : cases)
    {
        auto route = MakeRoute(3, 0.001, c.name);
        NamePoints(*route);
        route->SetType(kRouteTypeDirect);
        OpenRoute open(route.get());
        QTest::mouseClick(open.editor.GetReverseButton(), Qt::LeftButton);
        EXPECT_EQ(Text(route->GetName()), c.reversed);
        EXPECT_EQ(PointNames(*route), (std::vector<std::string>{"C", "B", "A"}));
        EXPECT_TRUE(open.editor.IsModified());
        // Reversing changes the name and the order of the points, and a single revert must bring
        // back both.
        open.editor.RevertChanges();
        EXPECT_EQ(Text(route->GetName()), c.name);
        EXPECT_EQ(PointNames(*route), (std::vector<std::string>{"A", "B", "C"}));
    }

    auto route = MakeRoute(3);
    OpenRoute open(route.get());
    // The state is set by hand, so that there is a calculated segment to invalidate without a
    // routing run. The check afterwards accepts any state but this one.
    route->GetSegment(0)->SetState(kRouteSegmentRouted);
    QTest::mouseClick(open.editor.GetRecalculateButton(), Qt::LeftButton);
    EXPECT_NE(route->GetSegment(0)->GetState(), kRouteSegmentRouted);
    EXPECT_TRUE(open.editor.IsModified());

    // The type menu sets the route's type; Cancel restores it.
    auto typed = MakeRoute(3);
    OpenRoute other(typed.get());
    other.editor.GetTypeMenu()->SelectTag(QVariant(qlonglong(kRouteTypeVehicle)));
    EXPECT_EQ(typed->GetType(), kRouteTypeVehicle);
    other.editor.RevertChanges();
    EXPECT_EQ(typed->GetType(), kRouteTypeDirect);
}

TEST(CEditorRoute, NestedPointEditorOpensAndClosesInTheHostStack)
{
    AppTestFolder test;
    auto route = MakeRoute(3);
    NamePoints(*route);
    OpenRoute open(route.get());
    open.host.stack.addWidget(&open.editor);
    open.editor.GetPageSelector()->SetSelection(kRoutePageDetails);
    // Points are addressed by index, so 1 opens the point named B.
    open.editor.CommandEditPoint(1);
    auto* nested = dynamic_cast<CEditorRoutePoint*>(open.editor.GetNestedEditor());
    // The cast gives null when no nested editor was opened or it is of another kind, and
    // everything below needs it.
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(open.host.stack.GetCurrentIndex(), open.host.stack.indexOf(nested));
    EXPECT_EQ(Text(nested->GetNameField()->GetText()), "B");

    nested->GetNameField()->setFocus();
    nested->GetNameField()->selectAll();
    QTest::keyClicks(nested->GetNameField(), "Bridge");
    // Typing writes straight into the route's point, before the nested editor is accepted.
    EXPECT_EQ(Text(route->GetRoutePoint(1)->GetName()), "Bridge");
    // Accepting closes the nested editor and returns the stack to the route editor. It does not
    // make the edit final, because the route editor still holds the state from its own opening.
    nested->CommandAccept();
    EXPECT_EQ(open.editor.GetNestedEditor(), nullptr);
    EXPECT_EQ(open.host.stack.currentWidget(), &open.editor);
    // The kept point edit is part of what Cancel restores.
    EXPECT_TRUE(open.editor.IsModified());
    open.editor.RevertChanges();
    EXPECT_EQ(Text(route->GetRoutePoint(1)->GetName()), "B");
    // The editor leaves the stack while both still exist: the destructor of open detaches it, and
    // then it is destroyed before the host that holds the stack.
    open.host.stack.removeWidget(&open.editor);
}

TEST(CEditorRoute, FiftyThousandPointsOpenWithoutHanging)
{
    ElevationStandIn elevation;
    // Built before the clock starts, so the time covers attaching and refreshing the editor but
    // not making the 50000 points. They run from 51 to about 56 degrees north.
    auto route = MakeRoute(50000, 0.0001);
    const auto start = std::chrono::steady_clock::now();
    OpenRoute open(route.get());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A generous limit, meant to catch work that grows much faster than the number of points and
    // not to measure speed.
    EXPECT_LT(seconds, 30.0);
    // About one sample per path point: 11 m apart, well under the 50 m
    // resolution.
    EXPECT_LE(open.editor.GetSamples().size(), size_t(2 * 50000 + 1000));
    // The graph keeps one value for each sample even at this size, so a hover index still matches
    // its sample.
    EXPECT_EQ(open.editor.GetGraph()->GetValues().size(), open.editor.GetSamples().size());
    // The list of points is made only when it is first shown.
    EXPECT_EQ(open.editor.GetPointsModel()->rowCount(), 0);
}
