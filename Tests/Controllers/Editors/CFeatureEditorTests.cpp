/*
 * Tests the frame that the feature editors share, mostly through a small editor with the name,
 * description and link fields. Attaching fills the fields from the feature, edits then go straight
 * to the feature, and Cancel restores the state from before the edits while OK keeps them; both
 * end in CloseEditor, whose flag is true for Cancel. While attached, the map shows the editor's
 * own feature group and the status bar follows nothing, and detaching puts both back. Further
 * tests cover which links ask before opening, the line and polygon editors, the cached background
 * image and the header bar styles.
 */
#include "CFeatureEditor.h"

#include "CEditorLine.h"
#include "CEditorPolygon.h"
#include "CFeatureLine.h"
#include "CFeaturePolygon.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CImageButton.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CMapAnnotation.h"
#include "CMapView.h"
#include "CPushButton.h"
#include "CRouteSegment.h"
#include "CStatusBar.h"
#include "CTextEdit.h"
#include "CWidgetEditorBackground.h"
#include "CWidgetHeaderBar.h"
#include "EditorTestSupport.h"

#include <QGridLayout>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The frame with its three fields placed, as the editors with fields do.
class FieldsEditor : public CFeatureEditor
{
public:
    // The frame creates the fields but leaves placing them to the subclass, so the grid is built
    // here on the content panel.
    FieldsEditor()
    {
        auto* grid = new QGridLayout(GetContentPanel());
        grid->addWidget(GetNameCaption(), 0, 0);
        grid->addWidget(GetNameField(), 0, 1);
        grid->addWidget(GetDescriptionCaption(), 1, 0);
        grid->addWidget(GetDescriptionField(), 1, 1);
        grid->addWidget(GetLinkCaption(), 2, 0);
        grid->addWidget(GetLinkField(), 2, 1);
        grid->addWidget(GetLinkButton(), 2, 2);
        grid->addWidget(CreateButtonRow(), 3, 0, 1, 3);
        // The fields have to be shown explicitly: an editor that does not place them, such as the
        // line or polygon editor, shows none of them.
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 GetNameCaption(), GetNameField(), GetDescriptionCaption(), GetDescriptionField(),
                 GetLinkCaption(), GetLinkField(), GetLinkButton()})
            widget->show();
    }
};

class CFeatureEditorTest : public ::testing::Test
{
protected:
    // The map starts with two waypoints, of which the one not being edited is selected. That lets
    // a test see that editing leaves the map's own group and selection alone.
    void SetUp() override
    {
        waypoint.SetName("Mill");
        waypoint.SetDescription("By the river");
        waypoint.SetUrl("example.org/mill");
        waypoint.SetType(102);
        waypoint.SetCoordinate(CCoordinate(51.5, -0.12));
        other.SetName("Other");
        mapGroup.SetFeatures({&waypoint, &other});
        mapGroup.SetSelection({&other});
        map.SetFeatureGroup(&mapGroup);
    }

    // Makes a context whose status callbacks read and write the fixture's statusContent in place
    // of a real status bar. The callbacks hold the fixture's pointer, so a context must not
    // outlive the test.
    CEditorContext Context(CFeature* feature)
    {
        CEditorContext context;
        context.mapView = &map;
        context.feature = feature;
        context.getStatusContent = [this]() { return statusContent; };
        context.setStatusContent = [this](CFeatureGroup* group) { statusContent = group; };
        return context;
    }

    AppTestFolder app;
    CMapView map;
    CFeatureGroup mapGroup;
    // Starts out non-null so that both the change to nothing while editing and the return on
    // detaching can be seen.
    CFeatureGroup* statusContent = &mapGroup;
    CFeatureWaypoint waypoint;
    CFeatureWaypoint other;
};

TEST_F(CFeatureEditorTest, EditsGoLiveAndCancelRevertsThemWithOneMessage)
{
    FieldsEditor editor;
    ASSERT_TRUE(ShowActive(editor));
    editor.AttachEditor(Context(&waypoint));
    EXPECT_EQ(editor.GetNameField()->text(), "Mill");
    EXPECT_EQ(editor.GetNameField()->selectedText(), "Mill");
    EXPECT_TRUE(editor.GetLinkButton()->isEnabled());

    EditorMessageRecorder recorder(&waypoint);
    CLineEdit* name = editor.GetNameField();
    // Attaching selects the whole name, so typing now would replace it. Moving the cursor to the
    // end drops the selection and makes " Lane" an addition.
    name->end(false);
    QTest::keyClicks(name, " Lane");
    EXPECT_EQ(waypoint.GetName(), NString("Mill Lane"));
    // " Lane" has five characters, the space included, and each one reaches the waypoint
    // separately. The cursor then stands at 4 + 5 = 9, although every change also comes back to
    // the editor as a message.
    EXPECT_EQ(recorder.Count(kMsgLibraryObjectModified), 5) << "one change a keystroke";
    EXPECT_EQ(name->cursorPosition(), 9) << "the refill leaves the cursor";
    EXPECT_TRUE(editor.IsModified());

    editor.GetDescriptionField()->setPlainText("Upstream");
    EXPECT_EQ(waypoint.GetDescription(), NString("Upstream"));
    editor.GetLinkField()->selectAll();
    QTest::keyClick(editor.GetLinkField(), Qt::Key_Delete);
    EXPECT_EQ(waypoint.GetUrl(), NString());
    EXPECT_FALSE(editor.GetLinkButton()->isEnabled()) << "an empty link disables the button at once";
    QTest::keyClicks(editor.GetLinkField(), "w");
    EXPECT_TRUE(editor.GetLinkButton()->isEnabled());
    // Set directly on the waypoint, since this editor has no widget for the type. Cancel must
    // still bring 102 back.
    waypoint.SetType(45);

    QSignalSpy closed(&editor, &CFeatureEditor::CloseEditor);
    // Drops the messages of the edits so the comparison below sees exactly what Cancel sends: one
    // message, although four properties change back.
    recorder.messages.clear();
    QTest::mouseClick(editor.GetCancelButton(), Qt::LeftButton);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_TRUE(closed.at(0).at(0).toBool());
    EXPECT_EQ(recorder.messages, std::vector<NBroadcastMsg>{kMsgLibraryObjectModified});
    EXPECT_EQ(waypoint.GetName(), NString("Mill"));
    EXPECT_EQ(waypoint.GetDescription(), NString("By the river"));
    EXPECT_EQ(waypoint.GetUrl(), NString("example.org/mill"));
    EXPECT_EQ(waypoint.GetType(), 102) << "every part comes back, not only the fields'";
    EXPECT_FALSE(editor.IsModified());
    EXPECT_EQ(editor.GetNameField()->text(), "Mill") << "the fields show the restored feature";
    editor.DetachEditor(editor.GetContext());
}

// Covers both ways of closing on one attached editor: first Cancel with nothing edited, then OK
// after an edit.
TEST_F(CFeatureEditorTest, OKKeepsChangesAndCancelWithoutChangesSendsNothing)
{
    FieldsEditor editor;
    editor.AttachEditor(Context(&waypoint));
    EditorMessageRecorder recorder(&waypoint);
    QSignalSpy closed(&editor, &CFeatureEditor::CloseEditor);
    // Cancel still closes the editor and reports true, but with nothing modified it must not
    // announce a change.
    editor.CommandCancel();
    EXPECT_TRUE(recorder.messages.empty());
    ASSERT_EQ(closed.count(), 1);
    EXPECT_TRUE(closed.at(0).at(0).toBool());

    // The name is selected since attaching, so this replaces "Mill" and does not extend it.
    QTest::keyClicks(editor.GetNameField(), "Weir");
    editor.CommandAccept();
    ASSERT_EQ(closed.count(), 2);
    EXPECT_FALSE(closed.at(1).at(0).toBool());
    EXPECT_EQ(waypoint.GetName(), NString("Weir"));
    editor.DetachEditor(editor.GetContext());
    // Checked again after detaching, which must not revert an accepted edit.
    EXPECT_EQ(waypoint.GetName(), NString("Weir"));
}

TEST_F(CFeatureEditorTest, CancellingARouteReportsTheMoveBeforeTheRestore)
{
    CFeatureRoute route;
    route.SetName("Loop");
    // The loop starts and ends at the same waypoint. Three segments therefore name two different
    // waypoints, and with the route itself the group holds 3 features, not 4.
    std::vector<CRouteSegment*> segments{new CRouteSegment(&waypoint), new CRouteSegment(&other),
                                         new CRouteSegment(&waypoint)};
    route.SetSegments(segments);
    FieldsEditor editor;
    editor.AttachEditor(Context(&route));
    editor.RefreshEditor();
    // The route and its waypoints once each, the route selected.
    EXPECT_EQ(editor.GetFeatureGroup()->GetFeatures(false).size(), 3u);
    EXPECT_EQ(editor.GetFeatureGroup()->GetSelection(), std::vector<CFeature*>{&route});

    // Cancel sends nothing for an unmodified feature, so some edit is needed before the messages
    // can be checked.
    QTest::keyClicks(editor.GetNameField(), "x");
    EditorMessageRecorder recorder(&route);
    editor.CommandCancel();
    // A cancelled waypoint sends only the modified message; a route sends the move as well, and it
    // has to come first.
    EXPECT_EQ(recorder.messages, (std::vector<NBroadcastMsg>{kMsgFeatureMoved, kMsgLibraryObjectModified}));
    EXPECT_EQ(route.GetName(), NString("Loop"));
    editor.DetachEditor(editor.GetContext());
}

TEST_F(CFeatureEditorTest, EscapeCancels)
{
    FieldsEditor editor;
    ASSERT_TRUE(ShowActive(editor));
    editor.AttachEditor(Context(&waypoint));
    QTest::keyClicks(editor.GetNameField(), "Barn");
    QSignalSpy closed(&editor, &CFeatureEditor::CloseEditor);
    QTest::keyClick(editor.GetNameField(), Qt::Key_Escape);
    // The close may come during the key press or later from the event loop. The count is tested
    // first because wait() looks only for a further signal and would time out if the one expected
    // had already arrived.
    ASSERT_TRUE(closed.count() == 1 || closed.wait(2000));
    EXPECT_TRUE(closed.at(0).at(0).toBool());
    EXPECT_EQ(waypoint.GetName(), NString("Mill"));
    editor.DetachEditor(editor.GetContext());
}

TEST_F(CFeatureEditorTest, TheMapShowsTheEditedFeatureAloneUntilDetach)
{
    FieldsEditor editor;
    // The same context goes to attach and detach, since it carries the map and the status
    // callbacks needed to put things back.
    const CEditorContext context = Context(&waypoint);
    editor.AttachEditor(context);
    editor.RefreshEditor();
    // The map is given the editor's group in place of its own, so the other waypoint disappears
    // without being removed from mapGroup.
    EXPECT_EQ(map.GetFeatureGroup(), editor.GetFeatureGroup());
    EXPECT_EQ(map.GetFeatureGroup()->GetFeatures(false), std::vector<CFeature*>{&waypoint});
    EXPECT_EQ(map.GetFeatureGroup()->GetSelection(), std::vector<CFeature*>{&waypoint});
    EXPECT_EQ(statusContent, nullptr) << "the status bar follows nothing while editing";

    // Setting an annotation again reuses the existing object, so the pointer taken here stays
    // valid and the map never holds two.
    editor.SetAnnotation(CCoordinate(51.0, 0.0), "Here", "first");
    CMapAnnotation* annotation = editor.GetAnnotation();
    ASSERT_NE(annotation, nullptr);
    editor.SetAnnotation(CCoordinate(52.0, 1.0), "There", "second");
    EXPECT_EQ(editor.GetAnnotation(), annotation) << "one annotation, moved";
    EXPECT_EQ(map.GetAnnotations(), std::vector<CMapAnnotation*>{annotation});
    EXPECT_EQ(annotation->GetText(), NString("There"));
    EXPECT_DOUBLE_EQ(annotation->GetCoordinate().GetLatitude(), 52.0);
    // A default coordinate without texts takes the annotation away from both the editor and the
    // map. The earlier pointer must not be used after this.
    editor.SetAnnotation(CCoordinate(), NString(), NString());
    EXPECT_EQ(editor.GetAnnotation(), nullptr);
    EXPECT_TRUE(map.GetAnnotations().empty());

    // Left in place on purpose: detaching has to remove it from the map.
    editor.SetAnnotation(CCoordinate(51.0, 0.0), "Again", NString());
    editor.DetachEditor(context);
    EXPECT_EQ(map.GetFeatureGroup(), &mapGroup);
    EXPECT_EQ(statusContent, &mapGroup);
    EXPECT_TRUE(map.GetAnnotations().empty());
    // The selection made in SetUp is still there, because the editor selected its feature in its
    // own group only.
    EXPECT_EQ(mapGroup.GetSelection(), std::vector<CFeature*>{&other});
    EXPECT_EQ(editor.GetFeature(), nullptr);
}

// A status bar that follows a feature group, as the library window's does.
class FollowingBar : public CStatusBar
{
public:
    CFeatureGroup* GetContent() const { return content; }
    void SetContent(CFeatureGroup* group) { content = group; }
    CFeatureGroup* content = nullptr;
};

TEST_F(CFeatureEditorTest, TheStatusBarFollowsNothingWhileEditing)
{
    FollowingBar bar;
    bar.content = &mapGroup;
    CEditorContext context = Context(&waypoint);
    // Replaces the callbacks that Context() installed, so it is now the bar's content that is
    // cleared and restored, not the fixture's statusContent.
    context.SetStatusBar(&bar);
    EXPECT_EQ(context.statusBar, &bar);
    FieldsEditor editor;
    editor.AttachEditor(context);
    EXPECT_EQ(bar.content, nullptr);
    editor.DetachEditor(context);
    EXPECT_EQ(bar.content, &mapGroup);
    // A null pointer gives the template no type to deduce, so the bar's type is named. Passing
    // null also removes the callbacks, which leaves a context without a status bar.
    context.SetStatusBar<FollowingBar>(nullptr);
    EXPECT_FALSE(context.getStatusContent);
}

TEST(CFeatureEditorLinks, OnlyWebAndMailLinksOpenWithoutAsking)
{
    GetTestApplication();
    struct Case
    {
        const char* link;
        const char* opened;
        bool asks;
    };
    const Case cases[] = {
        {"www.example.org/a b", "http://www.example.org/a%20b", false},
        {"https://example.org/x?y=1", "https://example.org/x?y=1", false},
        {"HTTP://Example.org", "http://example.org", false},
        {"mailto:someone@example.org", "mailto:someone@example.org", false},
        {"file:///etc/passwd", "file:///etc/passwd", true},
        {"smb://server/share", "smb://server/share", true},
        {"twik://view?&lat=1&lon=2", "twik://view?&lat=1&lon=2", true},
    };
    std::vector<QUrl> opened;
    std::vector<QUrl> asked;
    bool agree = false;
    // Stands in for the desktop, so the test records addresses and launches nothing.
    CFeatureEditor::SetLinkOpener(
        [&](const QUrl& url)
        {
            opened.push_back(url);
            return true;
        });
    // Plays the user's answer: calling open() means yes, and returning without it means no.
    CFeatureEditor::SetLinkConfirmer(
        [&](QWidget*, const QUrl& url, const std::function<void()>& open)
        {
            asked.push_back(url);
            if (agree)
                open();
        });
    CFeatureWaypoint waypoint;
    FieldsEditor editor;
    ASSERT_TRUE(ShowActive(editor));
    CEditorContext context;
    // The context has no map, which shows that links work without one.
    context.feature = &waypoint;
    editor.AttachEditor(context);
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.link);
        // The link is changed on the waypoint while the editor is attached, so a click has to use
        // the current link and not the one from attaching.
        waypoint.SetUrl(item.link);
        // Both answers are tried for each link. The file link is asked about twice but opens only
        // on yes; the https link opens in both rounds because the answer is never sought.
        for (bool yes : {false, true})
        {
            agree = yes;
            opened.clear();
            asked.clear();
            QTest::mouseClick(editor.GetLinkButton(), Qt::LeftButton);
            EXPECT_EQ(asked.size(), item.asks ? 1u : 0u);
            const bool opens = !item.asks || yes;
            ASSERT_EQ(opened.size(), opens ? 1u : 0u);
            if (opens)
            {
                // Compared in encoded form, where the space in "a b" must appear as %20.
                EXPECT_EQ(opened[0].toEncoded().toStdString(), item.opened);
            }
        }
    }
    editor.DetachEditor(editor.GetContext());
    // The opener and confirmer are static and refer to this test's local variables, so they have
    // to be cleared before those go out of scope.
    CFeatureEditor::SetLinkOpener({});
    CFeatureEditor::SetLinkConfirmer({});
}

TEST(CFeatureEditorFrame, LinesAndPolygonsShowOnlyTheButtons)
{
    AppTestFolder app;
    CFeatureLine line;
    CFeaturePolygon polygon;
    CEditorLine lineEditor;
    CEditorPolygon polygonEditor;
    // Runs the same checks on both editors through the base class. Neither feature is given any
    // points.
    for (auto [editor, feature] : {std::pair<CFeatureEditor*, CFeature*>{&lineEditor, &line},
                                   std::pair<CFeatureEditor*, CFeature*>{&polygonEditor, &polygon}})
    {
        ASSERT_TRUE(ShowActive(*editor));
        // Each round has its own map, which ends with the loop body, so the editor is detached
        // from it before then.
        CMapView map;
        CEditorContext context;
        context.mapView = &map;
        context.feature = feature;
        editor->AttachEditor(context);
        editor->RefreshEditor();
        EXPECT_EQ(map.GetFeatureGroup()->GetSelection(), std::vector<CFeature*>{feature});
        std::vector<QWidget*> shown;
        // Counts only visible buttons, line edits, text edits and labels. Plain containers are
        // left out, so OK and Cancel must be the only two found.
        for (QWidget* child : editor->GetContentPanel()->findChildren<QWidget*>())
            if (child->isVisible() &&
                (qobject_cast<QAbstractButton*>(child) || qobject_cast<QLineEdit*>(child) ||
                 qobject_cast<QPlainTextEdit*>(child) || qobject_cast<QLabel*>(child)))
                shown.push_back(child);
        EXPECT_EQ(shown.size(), 2u);
        EXPECT_TRUE(editor->GetOKButton()->isVisible());
        EXPECT_TRUE(editor->GetCancelButton()->isVisible());
        EXPECT_EQ(editor->GetOKButton()->width(), editor->GetCancelButton()->width());

        QSignalSpy closed(editor, &CFeatureEditor::CloseEditor);
        // Sent to the editor itself, since there is no visible field here that could take the key
        // and pass it on.
        QTest::keyClick(editor, Qt::Key_Escape);
        ASSERT_TRUE(closed.count() == 1 || closed.wait(2000));
        EXPECT_TRUE(closed.at(0).at(0).toBool());
        editor->DetachEditor(context);
        // After detaching the map must have let go of the editor's group, although it had no group
        // of its own set before.
        EXPECT_NE(map.GetFeatureGroup(), editor->GetFeatureGroup());
        editor->hide();
    }
}

// The image is made on request and kept for the current size. The build count tells a kept image
// from one rebuilt with the same look.
TEST(CFeatureEditorFrame, BackgroundIsRebuiltOnlyWhenItsSizeChanges)
{
    GetTestApplication();
    CWidgetEditorBackground background;
    background.resize(300, 120);
    const QImage first = background.GetBackgroundImage();
    background.repaint();
    background.GetBackgroundImage();
    EXPECT_EQ(background.GetBuildCount(), 1);
    // Also guarantees that the pixels read below lie inside the image.
    ASSERT_EQ(first.size(), QSize(300, 120));
    // The top edge is shaded darker than the rows below it.
    EXPECT_LT(qGray(first.pixel(150, 0)), qGray(first.pixel(150, 12)));
    // The radial light: the middle is brighter than a corner.
    const auto average = [&](int x0, int y0)
    {
        int sum = 0;
        for (int y = y0; y < y0 + 8; ++y)
            for (int x = x0; x < x0 + 8; ++x)
                sum += qGray(first.pixel(x, y));
        return sum / 64;
    };
    EXPECT_GT(average(146, 56), average(290, 110));
    // Changing the width alone is enough to need a new image.
    background.resize(320, 120);
    background.GetBackgroundImage();
    EXPECT_EQ(background.GetBuildCount(), 2);
}

TEST(CFeatureEditorFrame, HeaderBarStyles)
{
    GetTestApplication();
    // A style decides the bar's height and its title colour together.
    struct Case
    {
        int32_t style;
        int height;
        QColor text;
    };
    const Case cases[] = {
        {0, 24, QColor::fromRgbF(0.25f, 0.25f, 0.3f)},
        {1, 28, Qt::white},
        {2, 28, QColor::fromRgbF(0.25f, 0.25f, 0.25f)},
    };
    CWidgetHeaderBar bar;
    bar.SetTitle("Maps");
    EXPECT_EQ(bar.GetTitle(), NString("Maps"));
    EXPECT_EQ(bar.GetStyle(), 0);
    // One bar goes through the styles in turn, so each has to replace the height and colour left
    // by the one before.
    for (const Case& item : cases)
    {
        bar.SetStyle(item.style);
        EXPECT_EQ(bar.GetStyle(), item.style);
        EXPECT_EQ(bar.height(), item.height);
        EXPECT_EQ(bar.GetLabel()->palette().color(QPalette::WindowText), item.text);
    }
    // There is no style 7 among those above; the bar reports 2 for it and not the number passed
    // in.
    bar.SetStyle(7);
    EXPECT_EQ(bar.GetStyle(), 2);
}
} // namespace
