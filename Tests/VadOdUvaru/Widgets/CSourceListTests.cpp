// The source list: groups, selection, gadgets and the expanded rows kept by
// key across resets and in the saved state.
#include "CCanvas.h"
#include "CSourceList.h"
#include "CSourceListDelegate.h"
#include "CSourceListGadget.h"
#include "ItemViewSupport.h"
#include "NArray.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QSignalSpy>

#include <memory>

namespace
{
// A gadget that records how it is drawn and draws a filled circle.
class RecordingGadget : public CSourceListGadget
{
public:
    int draws = 0;
    // Holds the value of the latest Draw alone, so it says something about the current selection
    // only after a fresh paint.
    bool lastSelected = false;
    void Draw(CCanvas& canvas, const NRectangle& rect, bool rowSelected) override
    {
        draws++;
        lastSelected = rowSelected;
        // Darkest when pressed, lighter under the mouse and lightest otherwise. The state has no
        // influence in a selected row, where the fill is white.
        float grey = GetState() == kCGadgetPressed ? 0.2f : GetState() == kCGadgetMouseOver ? 0.35f : 0.5f;
        canvas.SetFillColor(rowSelected ? NColor(1, 1, 1, 1) : NColor(grey, grey, grey, 1));
        // The path is a closed triangle. Two corners lie 3 in from the sides and 4 short of the y
        // + height edge; the third is midway across, 3 in from the opposite edge.
        canvas.BeginPath();
        canvas.MoveTo(rect.origin.x + 3, rect.origin.y + rect.size.height - 4);
        canvas.LineTo(rect.origin.x + rect.size.width - 3, rect.origin.y + rect.size.height - 4);
        canvas.LineTo(rect.origin.x + rect.size.width / 2, rect.origin.y + 3);
        canvas.ClosePath();
        canvas.FillPath();
    }
};

QIcon MakeIcon(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// Groups and entries like the library window's: groups can only be
// enabled; the device row has a gadget; the folder row has children.
struct Library
{
    // Declared before list, so the view is destroyed first and does not outlive the model it
    // shows.
    BuiltModel model;
    CSourceList list;
    RecordingGadget gadget;
    int ejects = 0;
    bool withStore = true;

    Library()
    {
        gadget.SetAction([this]() { ejects++; });
        // The lambda runs again at each rebuild and reads withStore at that moment, so a test
        // changes the flag and then calls ResetModel. It captures this, so a Library must not be
        // moved.
        model.build = [this](BuiltModel& m)
        {
            auto group = [&](const QString& title, const QString& key)
            {
                CStandardItem* item = MakeItem(title, key, Qt::ItemIsEnabled);
                m.appendRow(item);
                return item;
            };
            CStandardItem* content = group("Library", "library.content");
            content->appendRow(MakeItem("Locations", "content.locations"));
            content->appendRow(MakeItem("Search", "content.search"));
            if (withStore)
                group("Store", "library.store")->appendRow(MakeItem("Map Store", "store.home"));
            CStandardItem* devices = group("Devices", "library.devices");
            CStandardItem* device = MakeItem("Garmin eTrex with a long name", "device.00000000000000a1");
            // A QVariant remembers the exact pointer type it was given. The cast stores the base
            // type, which code that knows nothing of RecordingGadget can ask for. The pointer is
            // not owned by the item.
            device->setData(QVariant::fromValue(static_cast<CSourceListGadget*>(&gadget)),
                            kCSourceListGadgetRole);
            devices->appendRow(device);
            CStandardItem* places = group("Places", "library.queries");
            CStandardItem* folder = MakeItem("Holidays", "query.1");
            folder->appendRow(MakeItem("Cornwall", "query.2"));
            places->appendRow(folder);
            places->appendRow(MakeItem("Walks", "query.3"));
            // Gives icons to the direct children of the groups; "Cornwall", one level deeper, gets
            // none. The hue depends on the group's row: 0, 70, 140 and 210 for four groups.
            for (int row = 0; row < m.rowCount(); row++)
                for (int child = 0; child < m.item(row)->rowCount(); child++)
                    static_cast<CStandardItem*>(m.item(row)->child(child))
                        ->SetDecorationValue(MakeIcon(QColor::fromHsv(row * 70, 160, 220)));
        };
        // Builds the rows before the view gets the model, so the list meets a filled model in
        // setModel.
        model.ResetModel();
        list.setModel(&model);
    }

    QModelIndex Row(const QString& key) const { return list.GetIndexForKey(key); }
    QPoint GadgetCentre() const
    {
        // In a tree view visualRect starts after the indentation. The rectangle is widened to the
        // whole viewport before the delegate is asked for the gadget's place; the right edge is
        // width - 1 because QRect counts it as inside.
        QRect row = list.visualRect(Row("device.00000000000000a1"));
        row.setLeft(0);
        row.setRight(list.viewport()->width() - 1);
        return CSourceListDelegate::GetGadgetRect(row).center();
    }
    QString Selected() const
    {
        // Returns the key of the first selected row, or an empty string when nothing is selected.
        // A test that cares about a second selected row has to check the count itself.
        QModelIndexList rows = list.selectionModel()->selectedRows();
        return rows.isEmpty() ? QString() : rows.first().data(kCItemKeyRole).toString();
    }
};
} // namespace

TEST(CSourceList, GroupsOpenAndCloseButAreNeverSelected)
{
    GetTestApplication();
    Library library;
    ASSERT_TRUE(ShowAndWait(library.list, 220, 400));
    // Groups start open, while the ordinary folder "query.1" starts closed. Later tests rely on
    // both defaults.
    for (const char* group : {"library.content", "library.store", "library.devices", "library.queries"})
        EXPECT_TRUE(library.list.isExpanded(library.Row(group))) << group;
    EXPECT_FALSE(library.list.isExpanded(library.Row("query.1")));

    QTest::mouseClick(library.list.viewport(), Qt::LeftButton, Qt::NoModifier,
                      library.list.visualRect(library.Row("content.search")).center());
    EXPECT_EQ(library.Selected(), "content.search");
    QTest::mouseClick(library.list.viewport(), Qt::LeftButton, Qt::NoModifier,
                      library.list.visualRect(library.Row("query.3")).center());
    EXPECT_EQ(library.Selected(), "query.3");
    // The second click must have replaced the first selection; Selected() alone would not reveal
    // an extra row.
    EXPECT_EQ(library.list.selectionModel()->selectedRows().size(), 1);

    QPoint devices = library.list.visualRect(library.Row("library.devices")).center();
    // A click on a group's row toggles it, and the selection stays on "query.3" instead of moving
    // or being cleared.
    QTest::mouseClick(library.list.viewport(), Qt::LeftButton, Qt::NoModifier, devices);
    EXPECT_FALSE(library.list.isExpanded(library.Row("library.devices")));
    EXPECT_EQ(library.Selected(), "query.3");
    QTest::mouseClick(library.list.viewport(), Qt::LeftButton, Qt::NoModifier, devices);
    EXPECT_TRUE(library.list.isExpanded(library.Row("library.devices")));
}

TEST(CSourceList, GadgetsTrackTheMouseAndRunTheirAction)
{
    GetTestApplication();
    Library library;
    ASSERT_TRUE(ShowAndWait(library.list, 220, 400));
    QWidget* viewport = library.list.viewport();
    QPoint gadget = library.GadgetCentre();
    QPoint text = library.list.visualRect(library.Row("device.00000000000000a1")).center();
    // Both points lie in the same row, so the lookup has to depend on the horizontal position and
    // not just on the row that was hit.
    ASSERT_EQ(library.list.GetGadgetIndexAt(gadget), library.Row("device.00000000000000a1"));
    EXPECT_FALSE(library.list.GetGadgetIndexAt(text).isValid());
    EXPECT_GT(library.gadget.draws, 0);

    QTest::mouseMove(viewport, gadget);
    EXPECT_EQ(library.gadget.GetState(), kCGadgetMouseOver);
    QTest::mouseMove(viewport, text);
    EXPECT_EQ(library.gadget.GetState(), kCGadgetNormal);

    // A click on the gadget runs its action and selects nothing.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, gadget);
    EXPECT_EQ(library.gadget.GetState(), kCGadgetPressed);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, gadget);
    EXPECT_EQ(library.ejects, 1);
    // The pointer is still on the gadget after the release, so the state falls back to mouse-over
    // and not to normal.
    EXPECT_EQ(library.gadget.GetState(), kCGadgetMouseOver);
    EXPECT_TRUE(library.Selected().isEmpty());

    // Let go elsewhere: no action.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, gadget);
    // Dragging off the gadget with the button held returns it to normal at once. The release over
    // the text then leaves the count at 1.
    QTest::mouseMove(viewport, text);
    EXPECT_EQ(library.gadget.GetState(), kCGadgetNormal);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, text);
    EXPECT_EQ(library.ejects, 1);

    // Selected, the row draws its gadget for a selected row.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, text);
    EXPECT_EQ(library.Selected(), "device.00000000000000a1");
    // grab() paints the viewport right away, so lastSelected reflects the new selection without
    // waiting for a paint event.
    library.list.viewport()->grab();
    EXPECT_TRUE(library.gadget.lastSelected);

    // An action that rebuilds the model, as an eject does, is safe.
    library.gadget.SetAction([&library]() { library.model.ResetModel(); });
    // The action rebuilds the rows while the list is still handling the click on one of them. The
    // move afterwards makes the list deal with the mouse once more on the new rows, and the 4 rows
    // are the four groups.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, library.GadgetCentre());
    QTest::mouseMove(viewport, text);
    EXPECT_EQ(library.list.model()->rowCount(), 4);

    // Takes a picture for people to look at when a folder is configured; nothing is checked in
    // here.
    if (!GetScreenshotFolder().isEmpty())
    {
        library.list.expand(library.Row("query.1"));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier,
                          library.list.visualRect(library.Row("content.locations")).center());
        QTest::mouseMove(viewport, library.GadgetCentre());
        library.list.grab().save(QDir(GetScreenshotFolder()).filePath("SourceList.png"));
    }
}

TEST(CSourceList, ExpandedRowsAreKeptByKey)
{
    GetTestApplication();
    Library library;
    // Both rows are switched away from their defaults, closed for "query.1" and open for the store
    // group. Otherwise a kept state could not be told from a default one.
    library.list.expand(library.Row("query.1"));
    library.list.collapse(library.Row("library.store"));

    // Through a reset: the same rows stay open or closed; a new group opens.
    library.withStore = false;
    // The store group is absent from this rebuild, which makes the list forget that it was
    // collapsed. When the next reset brings it back it counts as new and opens, while "query.1"
    // was present throughout and stays open.
    library.model.ResetModel();
    library.withStore = true;
    library.model.ResetModel();
    EXPECT_TRUE(library.list.isExpanded(library.Row("query.1")));
    EXPECT_TRUE(library.list.isExpanded(library.Row("library.store")));
    EXPECT_TRUE(library.list.isExpanded(library.Row("library.content")));

    // Collapsed just before saving, so its key must be missing from the saved array.
    library.list.collapse(library.Row("library.devices"));
    NDictionary state = library.list.SaveState();
    NArray keys = state.GetArray("ExpandedItems");
    std::vector<NString> saved;
    for (NIndex n = 0; n < keys.GetSize(); n++)
        saved.push_back(keys.GetString(n));
    // The comparison includes the order: the keys run from the top row to the bottom one, with
    // "library.devices" left out.
    EXPECT_EQ(saved,
              std::vector<NString>({"library.content", "library.store", "library.queries", "query.1"}));

    // A second list with the same keys and fresh defaults. Restoring has to work in both
    // directions: close the devices group, which starts open, and open "query.1", which starts
    // closed.
    Library restored;
    restored.list.RestoreState(state);
    EXPECT_FALSE(restored.list.isExpanded(restored.Row("library.devices")));
    EXPECT_TRUE(restored.list.isExpanded(restored.Row("query.1")));
    EXPECT_TRUE(restored.list.isExpanded(restored.Row("library.store")));
    // An empty dictionary has no saved keys, and the result is no expanded rows, not a return to
    // the open groups of a new list.
    restored.list.RestoreState(NDictionary());
    EXPECT_TRUE(restored.list.GetExpandedItems().isEmpty());
}
