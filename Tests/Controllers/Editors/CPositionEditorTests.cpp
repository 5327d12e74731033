/*
 * Tests the position editor through a small owner that stores one coordinate and counts the calls
 * it receives. The editor reads the position from its owner on Refresh, shows it as text in the
 * current format, and hands a new one back only when a commit finds valid and really changed text.
 * Since the fields show rounded text, several tests check that an unchanged text never replaces
 * the more precise coordinate behind it. The rest cover hemisphere letters, committing on loss of
 * focus, and the fallback to degrees outside the grid.
 */
#include "CPositionEditor.h"

#include "CLabel.h"
#include "CLineEdit.h"
#include "EditorTestSupport.h"
#include "NBundle.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
// An owner that keeps one coordinate and lays out both rows in full.
class Owner : public CPositionEditorDelegate
{
public:
    CCoordinate GetPosition(CPositionEditor*) override { return coordinate; }
    // Accepts any coordinate and returns true. Counting the calls lets a test tell a write of an
    // equal coordinate from no write at all.
    bool SetPosition(CPositionEditor*, const CCoordinate& value) override
    {
        coordinate = value;
        ++stores;
        return true;
    }
    void PositionEdited(CPositionEditor*) override { ++edits; }
    // Puts the eight widgets of both rows into the grid whatever the format, and leaves it to the
    // editor which of them are in use. The counter shows how often the editor asks for a layout.
    void LayoutPosition(CPositionEditor*, const PositionEditorParts& parts) override
    {
        ++layouts;
        int row = 0;
        for (const PositionEditorRow* line : {&parts.first, &parts.second})
        {
            int column = 0;
            for (QWidget* widget : std::initializer_list<QWidget*>{
                     line->caption, line->degrees, line->degreesUnit, line->minutes, line->minutesUnit,
                     line->seconds, line->secondsUnit, line->hemisphere})
                parts.grid->addWidget(widget, row, column++);
            ++row;
        }
    }

    CCoordinate coordinate{10.0, 20.0};
    int stores = 0;
    int edits = 0;
    int layouts = 0;
};

// The eight fields in order.
std::vector<CLineEdit*> Fields(const CPositionEditor& editor)
{
    const PositionEditorParts& parts = editor.GetParts();
    // Latitude takes indexes 0 to 3 and longitude 4 to 7. This is why a test in degrees passes
    // three empty texts between its two numbers.
    return {parts.first.degrees,  parts.first.minutes,  parts.first.seconds,  parts.first.hemisphere,
            parts.second.degrees, parts.second.minutes, parts.second.seconds, parts.second.hemisphere};
}

// Types the texts as the user would (every field reports its edit).
void Type(CPositionEditor& editor, const std::vector<const char*>& texts)
{
    std::vector<CLineEdit*> fields = Fields(editor);
    for (size_t n = 0; n < fields.size(); ++n)
    {
        // Fields beyond the end of the list are emptied, so an empty list clears the whole editor.
        fields[n]->setText(n < texts.size() ? texts[n] : "");
        // setText does not emit textEdited, which Qt keeps for the user's own input, so it is sent
        // by hand for the editor to notice the change.
        emit fields[n]->textEdited(fields[n]->text());
    }
}

// The key doubles as the fallback text, so a caption missing from the bundle still gives a
// readable comparison.
NString Text(const char* key) { return GetMainBundleString(key, key, "Tarnwick"); }

// Editors are local to the tests and so are gone before the owner they point to.
class CPositionEditorTest : public ::testing::Test
{
protected:
    AppTestFolder app;
    ScopedCoordinateFormat format{kCoordinateDegrees};
    Owner owner;
};

TEST_F(CPositionEditorTest, TypedPositionsInEveryFormat)
{
    struct Case
    {
        NOSType format;
        // Texts in the order of Fields. For example 33, 52.128, s means 33 + 52.128 / 60 = 33.8688
        // south, stored as -33.8688, and 51, 30, 36.00, N means 51 + 0.5 + 0.01 = 51.51.
        std::vector<const char*> texts;
        // Without a value the input must be refused: numbers out of range, text that is no number,
        // NaN, infinity, or nothing at all. The poles and 180 degrees themselves are valid, while
        // 89 degrees 61 minutes would come to about 90.02.
        std::optional<std::pair<double, double>> expected; // none: refused
    };
    // Grid references checked against GDAL: gdaltransform -s_srs EPSG:27700
    // -t_srs EPSG:4326 gives TQ 30259 79569 as 51.500058, -0.124783.
    const Case cases[] = {
        {kCoordinateDegrees, {"51.5", "", "", "", "-0.25"}, std::pair{51.5, -0.25}},
        {kCoordinateDegrees, {"-33.8688", "", "", "", "151.2093"}, std::pair{-33.8688, 151.2093}},
        {kCoordinateDegrees, {"-90", "", "", "", "180"}, std::pair{-90.0, 180.0}},
        {kCoordinateMinutes, {"51", "30.000", "", "N", "0", "15.000", "", "W"}, std::pair{51.5, -0.25}},
        {kCoordinateMinutes,
         {"33", "52.128", "", "s", "151", "12.558", "", "e"},
         std::pair{-33.8688, 151.2093}},
        {kCoordinateSeconds, {"51", "30", "36.00", "N", "0", "7", "30.00", "W"}, std::pair{51.51, -0.125}},
        {kCoordinateGrid, {"TQ", "30259", "79569"}, std::pair{51.500058, -0.124783}},
        {kCoordinateGrid, {"tq", "30259", "79569"}, std::pair{51.500058, -0.124783}},
        // Grid letters typed while degrees are shown still read as a grid
        // reference.
        {kCoordinateDegrees, {"TQ 30259 79569"}, std::pair{51.500058, -0.124783}},
        {kCoordinateDegrees, {"91", "", "", "", "0"}, std::nullopt},
        {kCoordinateDegrees, {"0", "", "", "", "181"}, std::nullopt},
        {kCoordinateDegrees, {"-90.5", "", "", "", "0"}, std::nullopt},
        {kCoordinateMinutes, {"89", "61", "", "N", "0", "0", "", "E"}, std::nullopt},
        {kCoordinateDegrees, {"NaN", "", "", "", "NaN"}, std::nullopt},
        {kCoordinateDegrees, {"inf", "", "", "", "0"}, std::nullopt},
        {kCoordinateDegrees, {"north", "", "", "", "east"}, std::nullopt},
        {kCoordinateDegrees, {}, std::nullopt},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << std::hex << item.format << std::dec << ", "
                                        << (item.texts.empty() ? "" : item.texts[0]));
        // Reset for each case so that one result cannot pass for the next. The start has to lie
        // within the grid, or the editor would show degrees and the format check would fail for
        // the grid cases.
        owner.coordinate = CCoordinate(51.49, -0.13);
        owner.stores = 0;
        format.Set(item.format);
        CPositionEditor editor(&owner);
        editor.Refresh(true);
        ASSERT_EQ(editor.GetFormat(), item.format);
        // Taken before typing, to compare with what a refused input puts back.
        const CoordinateTextParts shown = editor.GetFieldTexts();
        Type(editor, item.texts);
        const bool stored = editor.Commit(true);
        if (item.expected)
        {
            EXPECT_TRUE(stored);
            EXPECT_EQ(owner.stores, 1);
            // 0.0002 degrees is some 22 metres of latitude, enough for references rounded to a
            // metre and for the conversion from the grid.
            EXPECT_NEAR(owner.coordinate.GetLatitude(), item.expected->first, 2e-4);
            EXPECT_NEAR(owner.coordinate.GetLongitude(), item.expected->second, 2e-4);
        }
        else
        {
            EXPECT_FALSE(stored);
            EXPECT_EQ(owner.stores, 0);
            EXPECT_DOUBLE_EQ(owner.coordinate.GetLatitude(), 51.49);
            // The last valid text comes back.
            EXPECT_EQ(editor.GetFieldTexts().latitudeDegrees, shown.latitudeDegrees);
            EXPECT_EQ(editor.GetFieldTexts().longitudeDegrees, shown.longitudeDegrees);
        }
    }
}

TEST_F(CPositionEditorTest, LeavingWithoutChangesKeepsTheExactCoordinate)
{
    // Has more decimals than the fields show, so a coordinate read back from the text would
    // differ. It also lies within the grid, which the last format needs.
    const CCoordinate exact(51.123456789, -0.987654321);
    for (NOSType shown : {kCoordinateDegrees, kCoordinateMinutes, kCoordinateSeconds, kCoordinateGrid})
    {
        format.Set(shown);
        owner.coordinate = exact;
        CPositionEditor editor(&owner);
        editor.Refresh(true);
        EXPECT_EQ(editor.GetFormat(), shown);
        // First without touching any field: there is nothing to store.
        EXPECT_FALSE(editor.Commit(true));
        // Texts typed again as they were shown give the exact coordinate.
        const CoordinateTextParts texts = editor.GetFieldTexts();
        // The texts are held in a local variable because GetUTF8 gives plain pointers that must
        // stay valid while Type uses them.
        Type(editor, {texts.latitudeDegrees.GetUTF8(), texts.latitudeMinutes.GetUTF8(),
                      texts.latitudeSeconds.GetUTF8(), texts.latitudeHemisphere.GetUTF8(),
                      texts.longitudeDegrees.GetUTF8(), texts.longitudeMinutes.GetUTF8(),
                      texts.longitudeSeconds.GetUTF8(), texts.longitudeHemisphere.GetUTF8()});
        EXPECT_FALSE(editor.Commit(true));
        EXPECT_EQ(owner.stores, 0);
        // Compared exactly, without a tolerance, since even a change in the last decimals would
        // mean that the rounded text had been stored.
        EXPECT_EQ(owner.coordinate, exact);
    }
}

TEST_F(CPositionEditorTest, ACoordinateChangedFromOutsideIsNeverOverwritten)
{
    // Differs from the next coordinate only in the seventh decimal, which the shown text does not
    // reach. The text alone therefore cannot tell the two apart.
    owner.coordinate = CCoordinate(51.5000001, 0.1);
    CPositionEditor editor(&owner);
    editor.Refresh(true);
    const NString shown = editor.GetFieldTexts().latitudeDegrees;

    // Moved by someone else to a coordinate with the same rounded text; the
    // editor refills.
    owner.coordinate = CCoordinate(51.5000002, 0.1);
    editor.Refresh(false);
    EXPECT_EQ(editor.GetFieldTexts().latitudeDegrees, shown);
    // Typing the shown text again must count as unchanged against the refilled coordinate. Going
    // back to the one remembered from the first Refresh would undo the other party's move.
    Type(editor, {shown.GetUTF8(), "", "", "", editor.GetFieldTexts().longitudeDegrees.GetUTF8()});
    EXPECT_FALSE(editor.Commit(true));
    EXPECT_EQ(owner.coordinate, CCoordinate(51.5000002, 0.1));

    // Moved again while the editor did not refill: leaving it untouched
    // writes nothing back.
    owner.coordinate = CCoordinate(40.0, -3.0);
    // The fields still hold the text for 51.5, while the owner is already at 40.0. Committing must
    // not carry the old position back.
    EXPECT_FALSE(editor.Commit(true));
    EXPECT_EQ(owner.coordinate, CCoordinate(40.0, -3.0));
    EXPECT_EQ(owner.stores, 0);
}

TEST_F(CPositionEditorTest, HemisphereFieldsTakeTheirTwoLettersOnly)
{
    format.Set(kCoordinateMinutes);
    owner.coordinate = CCoordinate(45.5, 7.25);
    CPositionEditor editor(&owner);
    editor.Refresh(true);
    CLineEdit* north = editor.GetParts().first.hemisphere;
    CLineEdit* east = editor.GetParts().second.hemisphere;
    EXPECT_EQ(north->width(), 24);
    // The field holds a letter after Refresh and takes only one, so it has to be emptied before
    // another can be typed.
    north->clear();
    QTest::keyClicks(north, "x");
    EXPECT_EQ(north->text(), "");
    QTest::keyClicks(north, "s");
    EXPECT_EQ(north->text(), "s");
    QTest::keyClicks(north, "n");
    EXPECT_EQ(north->text(), "s") << "one letter";
    east->clear();
    // N belongs to the latitude, so the longitude field turns it down and then accepts w. Lower
    // case is accepted in both fields.
    QTest::keyClicks(east, "N");
    EXPECT_EQ(east->text(), "");
    QTest::keyClicks(east, "w");
    EXPECT_GT(owner.edits, 0);
    EXPECT_TRUE(editor.Commit(true));
    // Only the letters were changed, so the amounts stay and the signs flip: 45.5 with s gives
    // -45.5, and 7.25 with w gives -7.25.
    EXPECT_DOUBLE_EQ(owner.coordinate.GetLatitude(), -45.5);
    EXPECT_DOUBLE_EQ(owner.coordinate.GetLongitude(), -7.25);
}

TEST_F(CPositionEditorTest, CommitsWhenTheFocusLeavesTheEditorOnly)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The window owns the editor and the outside field, so neither is deleted here.
    auto* editor = new CPositionEditor(&owner, &window);
    auto* outside = new CLineEdit(&window);
    layout->addWidget(editor);
    layout->addWidget(outside);
    editor->Refresh(true);
    ASSERT_TRUE(ShowActive(window, 500, 200));

    CLineEdit* latitude = editor->GetParts().first.degrees;
    latitude->setFocus();
    latitude->selectAll();
    QTest::keyClicks(latitude, "12.5");
    // Tab moves to another field of the same editor, so the position is still being entered and
    // must not be stored half finished.
    QTest::keyClick(latitude, Qt::Key_Tab);
    EXPECT_TRUE(editor->HasFieldFocus());
    EXPECT_EQ(owner.stores, 0) << "Tab inside the editor commits nothing";
    // The focus now leaves the editor as a whole, which stores 12.5 exactly once.
    outside->setFocus();
    EXPECT_EQ(owner.stores, 1);
    EXPECT_DOUBLE_EQ(owner.coordinate.GetLatitude(), 12.5);

    // Cleared fields put the last position back on leaving.
    latitude->setFocus();
    // clear() does not emit textEdited either, so each field reports its edit by hand, as in Type.
    for (CLineEdit* field : Fields(*editor))
    {
        field->clear();
        emit field->textEdited(QString());
    }
    outside->setFocus();
    EXPECT_EQ(owner.stores, 1);
    // The plus sign shows that the editor filled the field again from the stored position, as the
    // user had typed "12.5".
    EXPECT_EQ(latitude->text(), "+12.5");
}

TEST_F(CPositionEditorTest, TheGridIsShownOnlyForPositionsInIt)
{
    format.Set(kCoordinateGrid);
    owner.coordinate = CCoordinate(51.5, -0.12);
    CPositionEditor editor(&owner);
    editor.Refresh(true);
    EXPECT_EQ(editor.GetFormat(), kCoordinateGrid);
    // The grid reuses the first row's widgets: the degrees field holds the letters, and the labels
    // for minutes and seconds name the eastings and northings.
    EXPECT_EQ(editor.GetParts().first.caption->GetText(), Text("WaypointOSGridRef"));
    EXPECT_EQ(editor.GetParts().first.minutesUnit->GetText(), Text("WaypointSymbolEastings"));
    EXPECT_EQ(editor.GetParts().first.secondsUnit->GetText(), Text("WaypointSymbolNorthings"));
    EXPECT_EQ(editor.GetFieldTexts().latitudeDegrees, NString("TQ"));
    // Remembered as a baseline, because the first Refresh may already have asked for layouts.
    const int layouts = owner.layouts;
    editor.Refresh(false);
    EXPECT_EQ(owner.layouts, layouts) << "no new layout without a format change";

    // Lies outside the grid, so the editor falls back to degrees although the chosen format is
    // still the grid. That change of the shown format calls for exactly one new layout.
    owner.coordinate = CCoordinate(40.7, -74.0);
    editor.Refresh(false);
    EXPECT_EQ(editor.GetFormat(), kCoordinateDegrees);
    EXPECT_EQ(owner.layouts, layouts + 1);
    EXPECT_EQ(editor.GetParts().first.caption->GetText(), Text("WaypointLatitude"));
    EXPECT_EQ(editor.GetParts().second.caption->GetText(), Text("WaypointLongitude"));
    EXPECT_EQ(editor.GetFieldTexts().latitudeDegrees, NString("+40.7"));
}
} // namespace
