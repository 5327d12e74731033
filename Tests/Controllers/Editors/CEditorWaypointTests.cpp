/*
 * Opens the waypoint editor on a real map view and a waypoint of type 102 at 51.5, -0.12, then
 * works it through its own widgets. A type picked in the table reaches the waypoint at once, while
 * a typed position waits in the position editor until the focus leaves it. Cancel undoes both
 * kinds of change. The remaining tests cover what must not alter the waypoint: resizing, a new
 * coordinate format and a very long description. A test calls Open first and detaches with the
 * same context at its end.
 */
#include "CEditorWaypoint.h"

#include "CFeatureWaypoint.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CMapView.h"
#include "CModelWaypointTypes.h"
#include "CPositionEditor.h"
#include "CPushButton.h"
#include "CSymbol.h"
#include "CSymbolServer.h"
#include "CTableWaypointTypes.h"
#include "CTextEdit.h"
#include "EditorTestSupport.h"
#include "NBundle.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{
// Builds the expected caption from the same bundle format and symbol name that the application
// has, so the tests hold in any language. The type must already be registered, because the symbol
// is dereferenced unchecked.
NString Caption(int32_t type)
{
    NString text;
    text.Format(GetMainBundleString("WaypointType", "%@", "Tarnwick"),
                GetSymbolServer()->GetSymbol(type)->GetName());
    return text;
}

class CEditorWaypointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The symbol server is shared by the whole process, so the symbols are registered only if
        // an earlier test has not done it.
        if (GetSymbolServer()->GetSymbol(102) == nullptr)
            GetSymbolServer()->RegisterSymbols();
        waypoint.SetName("Old Mill");
        waypoint.SetType(102);
        waypoint.SetCoordinate(CCoordinate(51.5, -0.12));
        context.mapView = &map;
        context.feature = &waypoint;
    }

    // Shows the editor before attaching it, because the tests that follow depend on keyboard focus
    // and on laid-out widgets.
    void Open()
    {
        ASSERT_TRUE(ShowActive(editor, 900, 300));
        editor.AttachEditor(context);
        editor.RefreshEditor();
    }

    // Members are destroyed in reverse order, so the editor goes before the context, waypoint and
    // map that it points to. Keep it last.
    AppTestFolder app;
    ScopedCoordinateFormat format{kCoordinateDegrees};
    CMapView map;
    CFeatureWaypoint waypoint;
    CEditorContext context;
    CEditorWaypoint editor;
};

TEST_F(CEditorWaypointTest, ChoosingATypeSetsItAndCancelRestoresIt)
{
    Open();
    CTableWaypointTypes* table = editor.GetTypeTable();
    EXPECT_EQ(table->GetSelectedType(), 102);
    EXPECT_EQ(editor.GetTypeCaption()->GetText(), Caption(102));
    EXPECT_FALSE(editor.IsModified());

    // SelectType alone must change the waypoint; no OK is needed. The second choice, 58, then
    // shows that the caption keeps following and is not set just once.
    table->SelectType(45);
    EXPECT_EQ(waypoint.GetType(), 45);
    EXPECT_TRUE(editor.IsModified());
    EXPECT_EQ(editor.GetTypeCaption()->GetText(), Caption(45)) << "the caption follows the chosen type";
    table->SelectType(58);
    EXPECT_EQ(editor.GetTypeCaption()->GetText(), Caption(58));

    // A cleared selection is no choice.
    table->clearSelection();
    EXPECT_EQ(waypoint.GetType(), 58);

    // Two choices were made since attaching, yet Cancel goes back to 102, the type at attach time,
    // and not to 45, the one before the last.
    QSignalSpy closed(&editor, &CFeatureEditor::CloseEditor);
    QTest::mouseClick(editor.GetCancelButton(), Qt::LeftButton);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(waypoint.GetType(), 102);
    EXPECT_EQ(table->GetSelectedType(), 102);
    EXPECT_EQ(editor.GetTypeCaption()->GetText(), Caption(102));
    editor.DetachEditor(context);
}

TEST_F(CEditorWaypointTest, ResizingAcrossColumnCountsNeverTouchesTheWaypoint)
{
    Open();
    // Created after Open, so messages sent while attaching do not count and the list must stay
    // empty.
    EditorMessageRecorder recorder(&waypoint);
    CTableWaypointTypes* table = editor.GetTypeTable();
    // A change of the column count shows up as a model reset. A reset also drops the view's
    // selection, so the table has to select 102 again without that passing for a user's choice.
    QSignalSpy resets(editor.GetTypeTable()->model(), &QAbstractItemModel::modelReset);
    // The widths go up and down so that the column count both grows and shrinks. Events are
    // processed after each step so the table sees that width before the next one replaces it.
    for (int width : {1200, 500, 700, 950, 620})
    {
        editor.resize(width, 300);
        QCoreApplication::processEvents();
    }
    EXPECT_GE(resets.count(), 2) << "the table's column count changed";
    EXPECT_EQ(table->GetSelectedType(), 102);
    EXPECT_EQ(waypoint.GetType(), 102);
    EXPECT_FALSE(editor.IsModified());
    EXPECT_TRUE(recorder.messages.empty());
    editor.DetachEditor(context);
}

TEST_F(CEditorWaypointTest, TypingMarksModifiedAndLeavingMovesTheWaypoint)
{
    Open();
    CLineEdit* latitude = editor.GetPositionEditor()->GetParts().first.degrees;
    latitude->setFocus();
    latitude->selectAll();
    QTest::keyClicks(latitude, "52.25");
    EXPECT_TRUE(editor.IsModified());
    EXPECT_DOUBLE_EQ(waypoint.GetCoordinate().GetLatitude(), 51.5) << "nothing moves while typing";
    // Starts recording after the typing, so the one reveal message counted below belongs to the
    // move made on leaving the field.
    EditorMessageRecorder mapMessages(editor.GetFeatureGroup());
    // Taking the focus out of the position editor is what commits the typed latitude.
    editor.GetNameField()->setFocus();
    EXPECT_DOUBLE_EQ(waypoint.GetCoordinate().GetLatitude(), 52.25);
    EXPECT_EQ(mapMessages.Count(kMsgGroupReveal), 1) << "the map shows the moved waypoint";
    EXPECT_EQ(latitude->text(), "52.25") << "its own move does not refill the field";

    // Cancel does refill the field. The sign shows it: filled text reads "+51.5", whereas the
    // typed "52.25" above had kept its form without a plus.
    editor.CommandCancel();
    EXPECT_DOUBLE_EQ(waypoint.GetCoordinate().GetLatitude(), 51.5);
    EXPECT_EQ(latitude->text(), "+51.5");
    editor.DetachEditor(context);
}

TEST_F(CEditorWaypointTest, AFormatChangeLaysTheFieldsOutAgain)
{
    Open();
    // Expected layout for one format. With seconds a row has 8 widgets: the caption, three fields
    // with their units, and the hemisphere. Grid references need one row only.
    struct Case
    {
        NOSType format;
        int positionRows;
        int widgetsPerRow;
    };
    const Case cases[] = {
        {kCoordinateSeconds, 2, 8},
        {kCoordinateGrid, 1, 6},
        {kCoordinateMinutes, 2, 6},
        {kCoordinateDegrees, 2, 2},
    };
    QGridLayout* grid = editor.GetPositionEditor()->GetParts().grid;
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.format);
        // The editor stays open and is not refreshed by the test, so it must notice the new format
        // by itself. The fixture starts in degrees, so even the first case is a real change, and
        // the last one returns to the start.
        format.Set(item.format);
        EXPECT_EQ(editor.GetPositionEditor()->GetFormat(), item.format);
        // Counts the widgets in a row, taking one that spans several columns once. The grid
        // returns the same item for each spanned column, so an item equal to its left neighbour is
        // skipped: a widget over columns 1 to 3 counts at column 1 only.
        const auto widgetsInRow = [&](int row)
        {
            int count = 0;
            for (int column = 0; column < grid->columnCount(); ++column)
                if (QLayoutItem* cell = grid->itemAtPosition(row, column))
                    if (cell->widget() != nullptr &&
                        (column == 0 || grid->itemAtPosition(row, column - 1) != cell))
                        ++count;
            return count;
        };
        for (int row = 1; row <= item.positionRows; ++row)
            EXPECT_EQ(widgetsInRow(row), item.widgetsPerRow) << "row " << row;
        // The name first, then the position rows, description and link.
        EXPECT_EQ(grid->itemAtPosition(0, 1)->widget(), editor.GetNameField());
        // The rows below move with the position rows: with seconds the description is in row 3 and
        // the link in row 4, with the grid they are in rows 2 and 3.
        EXPECT_EQ(grid->itemAtPosition(item.positionRows + 1, 1)->widget(), editor.GetDescriptionField());
        EXPECT_EQ(grid->itemAtPosition(item.positionRows + 2, 1)->widget(), editor.GetLinkField());
        EXPECT_TRUE(editor.GetDescriptionField()->isVisible());
        EXPECT_TRUE(editor.GetNameField()->isVisible());
        EXPECT_EQ(editor.GetNameField()->text(), "Old Mill");
    }
    editor.DetachEditor(context);
}

TEST_F(CEditorWaypointTest, AVeryLongDescriptionOpensAtOnce)
{
    std::string words;
    while (words.size() < 100000)
        words += "Cache hidden under the third stone, ";
    // The loop overshoots by part of a phrase, so the text is cut to exactly 100000 characters for
    // the size checks below.
    words.resize(100000);
    const NString description(words.c_str());
    waypoint.SetDescription(description);
    // Starts after the description is stored, so only opening and typing are timed. It is not
    // restarted: the 3000 ms limit includes the opening.
    QElapsedTimer timer;
    timer.start();
    Open();
    QCoreApplication::processEvents();
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(editor.GetDescriptionField()->GetText().GetSize(), 100000);
    // An edit of the name must leave the description whole, even though the editor holds both.
    QTest::keyClicks(editor.GetNameField(), "!");
    EXPECT_EQ(waypoint.GetDescription().GetSize(), 100000);
    EXPECT_LT(timer.elapsed(), 3000);
    editor.DetachEditor(context);
}
} // namespace
