/*
 * Moves one coordinate between the delegate and eight line edits. Showing runs from GetPosition
 * through FormatParts, which also caches the texts, into the fields; committing runs from the
 * fields through ParseParts, which tries that cache before parsing, to SetPosition. mEdited joins
 * the two paths: a keystroke sets it, and showing a coordinate or reading the typed texts
 * successfully clears it. mFormat governs both captions and conversion, so UpdateLayout must
 * settle it before any text is shown.
 */
#include "CPositionEditor.h"

#include "CAppTheme.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "NBundle.h"

#include <QApplication>
#include <QGridLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <cmath>
#include <tuple>

namespace
{
NString PositionText(const char* key, const char* defaultText)
{
    return GetMainBundleString(key, defaultText, "Tarnwick");
}

constexpr int kHemisphereWidth = 24;
constexpr int kUnitWidth = 16;

// Ties references to all eight texts, so equality and map order go by the same fields. The tuple
// must not outlive p.
auto AsTuple(const CoordinateTextParts& p)
{
    return std::tie(p.latitudeDegrees, p.latitudeMinutes, p.latitudeSeconds, p.latitudeHemisphere,
                    p.longitudeDegrees, p.longitudeMinutes, p.longitudeSeconds, p.longitudeHemisphere);
}

bool SameTexts(const CoordinateTextParts& a, const CoordinateTextParts& b)
{
    return AsTuple(a) == AsTuple(b);
}

void SetUnitWidth(CLabel* label, bool fixed)
{
    if (fixed)
        label->setFixedWidth(kUnitWidth);
    else
    {
        // setFixedWidth sets both the minimum and the maximum, so both have to be reset before the
        // label can take its natural width again.
        label->setMinimumWidth(0);
        label->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}
} // namespace

bool CPositionEditor::TextsLess::operator()(const CoordinateTextParts& a, const CoordinateTextParts& b) const
{
    return AsTuple(a) < AsTuple(b);
}

// mFormat is initialised from mConverter and so must stay declared after it. The delegate is not
// asked for a layout here: the widgets keep the plain two-row arrangement of BuildRow until a
// Refresh is forced or finds another format.
CPositionEditor::CPositionEditor(CPositionEditorDelegate* delegate, QWidget* parent)
    : CWidget(parent), mDelegate(delegate), mConverter(CUnitConverter::GetShared()),
      mFormat(mConverter->GetCoordinateFormat())
{
    mParts.grid = new QGridLayout(this);
    mParts.grid->setContentsMargins(0, 0, 0, 0);
    BuildRow(mParts.first, "[NSns]");
    BuildRow(mParts.second, "[EWew]");
    UpdateCaptions();
    connect(qApp, &QApplication::focusChanged, this, &CPositionEditor::FocusChanged);
}

CPositionEditor::~CPositionEditor() = default;

void CPositionEditor::BuildRow(PositionEditorRow& row, const char* hemispherePattern)
{
    const CAppTheme* theme = CAppTheme::Instance();
    row.caption = theme->CreateHeaderLabel(this, 0, kCCanvasAlignRight);
    row.degreesUnit = theme->CreateHeaderLabel(this, 0, kCCanvasAlignLeft);
    row.minutesUnit = theme->CreateHeaderLabel(this, 0, kCCanvasAlignLeft);
    row.secondsUnit = theme->CreateHeaderLabel(this, 0, kCCanvasAlignLeft);
    row.degrees = new CLineEdit(this);
    row.minutes = new CLineEdit(this);
    row.seconds = new CLineEdit(this);
    row.hemisphere = new CLineEdit(this);
    row.hemisphere->setFixedWidth(kHemisphereWidth);
    row.hemisphere->setAlignment(Qt::AlignCenter);
    // One of the two letters in either case, or nothing.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(QString(hemispherePattern) + "?"));
    row.hemisphere->setValidator(new QRegularExpressionValidator(pattern, row.hemisphere));

    // Read before anything is added, so all eight widgets share one new row and the second call
    // lands below the first.
    const int gridRow = mParts.grid->rowCount();
    int column = 0;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{row.caption, row.degrees, row.degreesUnit, row.minutes,
                                         row.minutesUnit, row.seconds, row.secondsUnit, row.hemisphere})
        mParts.grid->addWidget(widget, gridRow, column++);
    for (CLineEdit* field : {row.degrees, row.minutes, row.seconds, row.hemisphere})
    {
        // textEdited reports typing only, not setText, so filling the fields from ShowCoordinate
        // does not count as an edit.
        connect(field, &QLineEdit::textEdited, this, &CPositionEditor::EditorChanged);
        connect(field, &QLineEdit::editingFinished, this, &CPositionEditor::EditorFinished);
    }
}

void CPositionEditor::Refresh(bool force)
{
    const CCoordinate coordinate = mDelegate->GetPosition(this);
    UpdateLayout(force);
    ShowCoordinate(coordinate);
}

void CPositionEditor::UpdateLayout(bool force)
{
    // The user's format may be unable to express this coordinate, as a grid reference is far from
    // Britain. The default format then stands in; the converter's setting is untouched, so a later
    // Refresh returns to it once the coordinate fits.
    NOSType wanted = mConverter->GetCoordinateFormat();
    if (!mConverter->CanFormatCoordinate(mDelegate->GetPosition(this), wanted))
        wanted = CUnitConverter::GetDefaultCoordinateFormat();
    if (!force && wanted == mFormat)
        return;
    mFormat = wanted;

    QWidget* host = parentWidget();
    // The earlier setting is put back at the end, so a caller that had already suspended painting
    // does not find it switched on again.
    const bool updates = host != nullptr && host->updatesEnabled();
    if (host != nullptr)
        host->setUpdatesEnabled(false);
    QGridLayout* grid = mParts.grid;
    grid->setEnabled(false);
    // Goes backwards so that taking an item does not shift those still to come. Only the layout
    // item is deleted; the widget belongs to its parent and is hidden, in case the new layout
    // leaves it out.
    for (int index = grid->count() - 1; index >= 0; --index)
    {
        QLayoutItem* item = grid->takeAt(index);
        if (QWidget* widget = item->widget())
            widget->hide();
        delete item;
    }
    // mFormat is already the new one here, because the delegate lays out for GetFormat().
    mDelegate->LayoutPosition(this, mParts);
    for (int index = 0; index < grid->count(); ++index)
        if (QWidget* widget = grid->itemAt(index)->widget())
            widget->show();
    SetTabOrderFromGrid(grid);
    UpdateCaptions();
    grid->setEnabled(true);
    grid->invalidate();
    if (host != nullptr)
        host->setUpdatesEnabled(updates);
}

void CPositionEditor::UpdateCaptions()
{
    PositionEditorRow& first = mParts.first;
    PositionEditorRow& second = mParts.second;
    // The three degree formats share their captions; which unit labels appear is left to
    // LayoutPosition.
    if (mFormat == kCoordinateDegrees || mFormat == kCoordinateMinutes || mFormat == kCoordinateSeconds)
    {
        first.caption->SetText(PositionText("WaypointLatitude", "Latitude"));
        second.caption->SetText(PositionText("WaypointLongitude", "Longitude"));
        for (PositionEditorRow* row : {&first, &second})
        {
            row->degreesUnit->SetText(PositionText("WaypointSymbolDegrees", "°"));
            row->minutesUnit->SetText(PositionText("WaypointSymbolMinutes", "'"));
            row->secondsUnit->SetText(PositionText("WaypointSymbolSeconds", "\""));
            for (CLabel* unit : {row->degreesUnit, row->minutesUnit, row->secondsUnit})
                SetUnitWidth(unit, true);
        }
    }
    else if (mFormat == kCoordinateGrid)
    {
        // A grid reference sets only these three labels. The others keep their former texts, and
        // the two units lose the fixed width meant for single symbols.
        first.caption->SetText(PositionText("WaypointOSGridRef", "Grid Ref"));
        first.minutesUnit->SetText(PositionText("WaypointSymbolEastings", "E"));
        first.secondsUnit->SetText(PositionText("WaypointSymbolNorthings", "N"));
        SetUnitWidth(first.minutesUnit, false);
        SetUnitWidth(first.secondsUnit, false);
    }
}

CoordinateTextParts CPositionEditor::GetFieldTexts() const
{
    CoordinateTextParts texts;
    texts.latitudeDegrees = mParts.first.degrees->GetText();
    texts.latitudeMinutes = mParts.first.minutes->GetText();
    texts.latitudeSeconds = mParts.first.seconds->GetText();
    texts.latitudeHemisphere = mParts.first.hemisphere->GetText();
    texts.longitudeDegrees = mParts.second.degrees->GetText();
    texts.longitudeMinutes = mParts.second.minutes->GetText();
    texts.longitudeSeconds = mParts.second.seconds->GetText();
    texts.longitudeHemisphere = mParts.second.hemisphere->GetText();
    return texts;
}

void CPositionEditor::ShowCoordinate(const CCoordinate& coordinate)
{
    const CoordinateTextParts texts = FormatParts(coordinate);
    mParts.first.degrees->SetText(texts.latitudeDegrees);
    mParts.first.minutes->SetText(texts.latitudeMinutes);
    mParts.first.seconds->SetText(texts.latitudeSeconds);
    mParts.first.hemisphere->SetText(texts.latitudeHemisphere);
    mParts.second.degrees->SetText(texts.longitudeDegrees);
    mParts.second.minutes->SetText(texts.longitudeMinutes);
    mParts.second.seconds->SetText(texts.longitudeSeconds);
    mParts.second.hemisphere->SetText(texts.longitudeHemisphere);
    mEdited = false;
}

CoordinateTextParts CPositionEditor::FormatParts(const CCoordinate& coordinate)
{
    const CoordinateTextParts texts = mConverter->GetCoordinateParts(coordinate, mFormat);
    // The coordinate shown now is the one behind these texts, even when
    // another coordinate was shown with the same texts before.
    mTextCache[texts] = coordinate;
    return texts;
}

bool CPositionEditor::ParseParts(const CoordinateTextParts& texts, CCoordinate& coordinate) const
{
    // The texts can hold fewer digits than the coordinate behind them. Finding them here returns
    // that exact coordinate, where parsing would give a rounded one.
    auto found = mTextCache.find(texts);
    if (found != mTextCache.end())
    {
        coordinate = found->second;
        return true;
    }
    CCoordinate parsed;
    if (!mConverter->ParseCoordinate(texts, parsed))
        return false;
    const double latitude = parsed.GetLatitude();
    const double longitude = parsed.GetLongitude();
    // NaN compares false with everything and would pass the range tests, hence isfinite. The
    // limits themselves are accepted: latitude 90 passes, 90.5 fails. On failure the caller's
    // coordinate is left as it was.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90.0 ||
        std::fabs(longitude) > 180.0)
        return false;
    coordinate = parsed;
    return true;
}

bool CPositionEditor::Commit(bool restore)
{
    const CCoordinate old = mDelegate->GetPosition(this);
    if (!mEdited)
        return false;
    const CoordinateTextParts texts = GetFieldTexts();
    // The texts of the coordinate as it is now: unchanged, whatever was
    // shown for them before.
    if (SameTexts(texts, mConverter->GetCoordinateParts(old, mFormat)))
    {
        mEdited = false;
        return false;
    }
    CCoordinate coordinate;
    if (ParseParts(texts, coordinate))
    {
        // The typed texts are used up: until the next keystroke they stand
        // for nothing to commit.
        mEdited = false;
        if (coordinate == old)
            return false;
        // mEdited is already false, so a focus change set off by SetPosition cannot commit the
        // same texts twice.
        return mDelegate->SetPosition(this, coordinate);
    }
    // Without restore the unreadable texts and mEdited both stay, so a later Commit tries them
    // again.
    if (restore)
        ShowCoordinate(old);
    return false;
}

// Gives false for null, which FocusChanged relies on when no widget takes the focus.
bool CPositionEditor::IsField(const QWidget* widget) const
{
    for (const PositionEditorRow* row : {&mParts.first, &mParts.second})
        for (const CLineEdit* field : {row->degrees, row->minutes, row->seconds, row->hemisphere})
            if (field == widget)
                return true;
    return false;
}

bool CPositionEditor::HasFieldFocus() const
{
    for (const PositionEditorRow* row : {&mParts.first, &mParts.second})
        for (const CLineEdit* field : {row->degrees, row->minutes, row->seconds, row->hemisphere})
            if (field->hasFocus())
                return true;
    return false;
}

// Moving from degrees to minutes commits nothing, so a half-typed coordinate is not judged early.
// A null now, as when the application loses focus, counts as leaving.
void CPositionEditor::FocusChanged(QWidget* old, QWidget* now)
{
    if (old != nullptr && IsField(old) && !IsField(now))
        Commit(true);
}

void CPositionEditor::EditorChanged()
{
    // Set before the delegate is told, so that IsEdited() is already true when it asks.
    mEdited = true;
    mDelegate->PositionEdited(this);
}

void CPositionEditor::EditorFinished()
{
    // Return also ends an edit but leaves the focus in the field, so it does not commit here. When
    // one focus move reaches both this slot and FocusChanged, the second finds mEdited cleared.
    if (!HasFieldFocus())
        Commit(true);
}
