/*
 * Opens the route point editor on one point of a six-point route and checks that edits made
 * through its controls reach the point, the map mark and, on Cancel, are undone. OpenPoint does
 * the shared work: it builds the route, attaches the editor through the host and refreshes it, and
 * detaches it again at the end. The tests then drive the controls and read back both the model and
 * the host's view and annotation. Symbols must be registered before the editor opens, because the
 * type caption is made from a symbol's name.
 */
#include "CEditorRoutePoint.h"

#include "CComboBox.h"
#include "CFeatureRoute.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CSymbol.h"
#include "CSymbolServer.h"
#include "CTableWaypointTypes.h"
#include "CTextEdit.h"
#include "EditorTestSupport.h"

#include <QTest>

namespace
{
// The editor is declared last, so it is destroyed first, while the route and host it was attached
// to still exist. The points lie at 51.00, 51.01 and so on up to 51.05 north.
struct OpenPoint
{
    explicit OpenPoint(NIndex index)
    {
        // Symbol 45 serves as a probe for whether an earlier test has already registered the
        // symbols, so they are not registered for every point opened.
        if (GetSymbolServer()->GetSymbol(45) == nullptr)
            GetSymbolServer()->RegisterSymbols();
        std::vector<CRouteSegment*> segments;
        for (int i = 0; i < 6; ++i)
            segments.push_back(new CRouteSegment(CCoordinate(51.0 + 0.01 * i, -1.0)));
        route.InsertSegments(segments, kSegmentIndexEnd);
        // A zoom other than 15, so that a test can tell that opening the editor changed it.
        host.view.SetZoom(8);
        editor.resize(900, 300);
        editor.AttachEditor(host.MakeContext(&route, index));
        editor.RefreshEditor();
    }
    ~OpenPoint() { editor.DetachEditor(editor.GetContext()); }

    CRoutePoint* Point() const { return editor.GetRoutePoint(); }

    EditorHost host;
    CFeatureRoute route;
    CEditorRoutePoint editor;
};
} // namespace

TEST(CEditorRoutePoint, UnnamedPointShowsItsNumber)
{
    OpenPoint open(4);
    // An unnamed point shows its index plus one, padded to three digits: index 4 gives "005".
    EXPECT_EQ(Text(open.editor.GetNameField()->GetText()), "005");
    ASSERT_NE(open.host.Annotation(), nullptr);
    EXPECT_EQ(Text(open.host.Annotation()->GetText()), "005");
    // Opening centres the map on the point at the default zoom.
    EXPECT_EQ(open.host.view.GetZoom(), 15);
    EXPECT_NEAR(open.host.view.GetCentre().GetLatitude(), 51.04, 1e-9);
}

TEST(CEditorRoutePoint, StyleMenuSetsTheStyleOnlyWhenItChanges)
{
    OpenPoint open(1);
    CComboBox* menu = open.editor.GetStyleMenu();
    EXPECT_EQ(menu->GetSelectedTag(-1), open.Point()->GetStyle());
    // The item that is already the point's style changes nothing.
    menu->SelectTag(QVariant(open.Point()->GetStyle()));
    // The handler is called directly, so the case of an unchanged style runs whether or not the
    // menu reports a selection that stays the same.
    open.editor.CommandStyle();
    EXPECT_FALSE(open.editor.IsModified());
    menu->SelectTag(QVariant(kRoutePointStyleNameIcon));
    EXPECT_EQ(open.Point()->GetStyle(), kRoutePointStyleNameIcon);
    menu->SelectTag(QVariant(kRoutePointStyleIcon));
    EXPECT_EQ(open.Point()->GetStyle(), kRoutePointStyleIcon);
    EXPECT_TRUE(open.editor.IsModified());
    open.editor.CommandCancel();
    EXPECT_EQ(open.route.GetRoutePoint(1)->GetStyle(), kRoutePointDefaultStyle);
}

TEST(CEditorRoutePoint, PositionNameAndLinkEditsAndTheAnnotation)
{
    OpenPoint open(2);
    // Opening has already set zoom 15, so the view is moved away for the next check to mean
    // something.
    open.host.view.SetZoom(5);
    // A committed position re-centres the map at zoom 15 and moves the mark.
    EXPECT_TRUE(open.editor.SetPosition(nullptr, CCoordinate(52.5, -2.5)));
    EXPECT_NEAR(open.Point()->GetCoordinate().GetLatitude(), 52.5, 1e-12);
    EXPECT_EQ(open.host.view.GetZoom(), 15);
    EXPECT_NEAR(open.host.view.GetCentre().GetLongitude(), -2.5, 1e-9);
    ASSERT_NE(open.host.Annotation(), nullptr);
    EXPECT_NEAR(open.host.Annotation()->GetCoordinate().GetLatitude(), 52.5, 1e-12);

    // The name and description go to the mark, the link does not.
    CLineEdit* name = open.editor.GetNameField();
    name->setFocus();
    // The field starts with the point's number, and selecting it all lets the typed letters
    // replace it.
    name->selectAll();
    QTest::keyClicks(name, "Ford");
    EXPECT_EQ(Text(open.Point()->GetName()), "Ford");
    EXPECT_EQ(Text(open.host.Annotation()->GetText()), "Ford");
    open.editor.GetDescriptionField()->setPlainText("Shallow");
    EXPECT_EQ(Text(open.Point()->GetDescription()), "Shallow");
    EXPECT_EQ(Text(open.host.Annotation()->GetDetail()), "Shallow");
    // The mark is remembered by address: a link edit must leave this same annotation in place, not
    // replace it by an equal one.
    CMapAnnotation* mark = open.host.Annotation();
    QTest::keyClicks(open.editor.GetLinkField(), "example.org");
    EXPECT_EQ(Text(open.Point()->GetUrl()), "example.org");
    EXPECT_EQ(open.host.Annotation(), mark);
    EXPECT_EQ(Text(mark->GetText()), "Ford");
    EXPECT_EQ(Text(mark->GetDetail()), "Shallow");
}

TEST(CEditorRoutePoint, TypeTableSetsTheTypeAndAnEmptySelectionNothing)
{
    OpenPoint open(0);
    const int32_t original = open.Point()->GetType();
    EXPECT_EQ(open.editor.GetTypeTable()->GetSelectedType(), original);
    open.editor.GetTypeTable()->SelectType(58);
    EXPECT_EQ(open.Point()->GetType(), 58);
    EXPECT_TRUE(open.editor.IsModified());
    NString caption;
    caption.Format(CAppShell::GetString("WaypointType"), GetSymbolServer()->GetSymbol(58)->GetName());
    EXPECT_EQ(Text(open.editor.GetTypeCaption()->GetText()), Text(caption));

    // With nothing selected the table has no type to offer, and the editor must keep the last one,
    // 58, and its caption.
    open.editor.GetTypeTable()->clearSelection();
    EXPECT_EQ(open.Point()->GetType(), 58);
    EXPECT_EQ(Text(open.editor.GetTypeCaption()->GetText()), Text(caption));
    open.editor.CommandCancel();
    EXPECT_EQ(open.route.GetRoutePoint(0)->GetType(), original);
}
