/*
 * Edits one point of a route, which it holds as a route and an index and looks up again at each
 * use. Attaching sets the pair, after which UpdateFields carries the point's values into the
 * controls. Edits travel the other way: the style menu and the symbol table write to the point
 * through their slots, while the position editor calls back into this class as its delegate. With
 * no valid point the getters return empty values and the setters do nothing, so a late call after
 * detaching is harmless.
 */
#include "CEditorRoutePoint.h"

#include "CAppShell.h"
#include "CAppTheme.h"
#include "CComboBox.h"
#include "CFeatureRoute.h"
#include "CImageButton.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CMapView.h"
#include "CModelWaypointTypes.h"
#include "CPositionEditor.h"
#include "CRoutePoint.h"
#include "CSymbol.h"
#include "CSymbolServer.h"
#include "CTableWaypointTypes.h"
#include "CTextEdit.h"
#include "CUnitConverter.h"

#include <QGridLayout>
#include <QVBoxLayout>

CEditorRoutePoint::CEditorRoutePoint(QWidget* parent)
    : CFeatureEditor(parent), mTypeModel(std::make_unique<CModelWaypointTypes>())
{
    BuildLayout();
    ConnectSignals();
}

CEditorRoutePoint::~CEditorRoutePoint()
{
    RemoveAllBroadcasters();
    // The type model goes with the members, before the QWidget base deletes its child table, so
    // the table has to let go of it here.
    if (mTypeTable != nullptr)
        mTypeTable->setModel(nullptr);
}

void CEditorRoutePoint::BuildLayout()
{
    const CAppTheme* theme = CAppTheme::Instance();
    QWidget* content = GetContentPanel();
    mPositionEditor = new CPositionEditor(this, content);
    mStyleCaption = theme->CreateHeaderLabel(content, 0, kCCanvasAlignRight);
    mStyleCaption->SetText(CAppShell::GetString("RoutepointStyle"));
    mStyleMenu = new CComboBox(content);
    // Each entry carries its style as a tag. CommandStyle and UpdateFields work by tag, so the
    // order of the entries is free.
    mStyleMenu->AddItem(CAppShell::GetString("RoutepointName"), QVariant(kRoutePointStyleName));
    mStyleMenu->AddItem(CAppShell::GetString("RoutepointIcon"), QVariant(kRoutePointStyleIcon));
    mStyleMenu->AddItem(CAppShell::GetString("RoutepointNameIcon"), QVariant(kRoutePointStyleNameIcon));
    mTypeCaption = theme->CreateHeaderLabel(content, 1, kCCanvasAlignCenter);
    mTypeTable = new CTableWaypointTypes(content);
    // The model must be in place before ConnectSignals, because a Qt view gets its selection model
    // along with its model. Setting another model later would lose the TypeSelected connection.
    mTypeTable->SetModel(mTypeModel.get());

    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    column->addWidget(mTypeTable, 1);
    column->addWidget(mTypeCaption);
    grid->addWidget(mPositionEditor, 0, 0);
    grid->addLayout(column, 0, 1);
    grid->addWidget(CreateButtonRow(), 1, 0, 1, 2);
    // Spare width goes to the table's column and spare height to the row above the buttons.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);
}

void CEditorRoutePoint::ConnectSignals()
{
    mRoute = nullptr;
    mIndex = -1;
    mTypeTable->LayOutColumns();
    connect(mTypeTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CEditorRoutePoint::TypeSelected);
    connect(mStyleMenu, &QComboBox::currentIndexChanged, this, &CEditorRoutePoint::CommandStyle);
}

CRoutePoint* CEditorRoutePoint::GetRoutePoint() const
{
    // An index that has run past the end, such as 5 in a route of five points, gives null just as
    // a detached editor does. Callers therefore test the result instead of the index.
    return mRoute != nullptr && mIndex >= 0 && mIndex < mRoute->GetCount() ? mRoute->GetRoutePoint(mIndex)
                                                                           : nullptr;
}

// Attach and fields ---------------------------------------------------------------------

void CEditorRoutePoint::AttachEditor(const CEditorContext& context)
{
    // A feature that is not a route gives null here, and the editor then behaves as if detached.
    // Route and index are set before the calls below, so the overridden getters already answer for
    // the new point.
    mRoute = dynamic_cast<CFeatureRoute*>(context.feature);
    mIndex = context.routePointIndex;
    mPositionEditor->Refresh(true);
    CFeatureEditor::AttachEditor(context);
    UpdateAnnotation();
    // This follows the base class's attach because RevealFeature takes the map view from
    // GetContext().
    RevealFeature();
}

void CEditorRoutePoint::DetachEditor(const CEditorContext& context)
{
    // Cleared before the base class detaches, so a call back into the getters or setters meanwhile
    // finds no point.
    mRoute = nullptr;
    mIndex = -1;
    CFeatureEditor::DetachEditor(context);
}

void CEditorRoutePoint::RefreshEditor()
{
    mTypeTable->SelectType(mTypeTable->GetSelectedType());
    CFeatureEditor::RefreshEditor();
}

void CEditorRoutePoint::RevealFeature()
{
    UpdateFeatureGroup();
    const CRoutePoint* point = GetRoutePoint();
    CMapView* view = GetContext().mapView;
    // The feature group is updated in any case, but the map moves only when there is both a point
    // and a view.
    if (point != nullptr && view != nullptr)
        view->ShowCoordinate(point->GetCoordinate(), -2);
}

void CEditorRoutePoint::UpdateFields()
{
    if (const CRoutePoint* point = GetRoutePoint())
    {
        const int32_t type = point->GetType();
        const int32_t style = point->GetStyle();
        mPositionEditor->Refresh(false);
        if (mStyleMenu->GetSelectedTag(-1) != style)
        {
            // The signal is held back so that following the point does not return through
            // CommandStyle as a user's choice. Restoring the earlier state, not plain false, keeps
            // a block set by a caller in force.
            const bool blocked = mStyleMenu->blockSignals(true);
            mStyleMenu->SelectTag(QVariant(style));
            mStyleMenu->blockSignals(blocked);
        }
        // Signals stay on here because TypeSelected also writes the caption under the table. It
        // finds the point already of this type and marks nothing as modified.
        if (mTypeTable->GetSelectedType() != type)
            mTypeTable->SelectType(type);
    }
    CFeatureEditor::UpdateFields();
}

NString CEditorRoutePoint::GetFeatureName() const
{
    const CRoutePoint* point = GetRoutePoint();
    return point != nullptr ? point->GetDisplayName(true) : NString();
}

NString CEditorRoutePoint::GetFeatureDescription() const
{
    const CRoutePoint* point = GetRoutePoint();
    return point != nullptr ? point->GetDescription() : NString();
}

NString CEditorRoutePoint::GetFeatureLink() const
{
    const CRoutePoint* point = GetRoutePoint();
    return point != nullptr ? point->GetUrl() : NString();
}

void CEditorRoutePoint::SetFeatureName(const NString& name)
{
    if (CRoutePoint* point = GetRoutePoint())
    {
        point->SetName(name);
        UpdateAnnotation();
    }
}

void CEditorRoutePoint::SetFeatureDescription(const NString& description)
{
    if (CRoutePoint* point = GetRoutePoint())
    {
        point->SetDescription(description);
        UpdateAnnotation();
    }
}

// The annotation shows name and description but no link, so it needs no update here.
void CEditorRoutePoint::SetFeatureLink(const NString& link)
{
    if (CRoutePoint* point = GetRoutePoint())
        point->SetUrl(link);
}

void CEditorRoutePoint::UpdateAnnotation()
{
    if (const CRoutePoint* point = GetRoutePoint())
        SetAnnotation(point->GetCoordinate(), point->GetDisplayName(true), point->GetDescription());
}

// Position ------------------------------------------------------------------------------

CCoordinate CEditorRoutePoint::GetPosition(CPositionEditor*)
{
    const CRoutePoint* point = GetRoutePoint();
    return point != nullptr ? point->GetCoordinate() : CCoordinate();
}

bool CEditorRoutePoint::SetPosition(CPositionEditor*, const CCoordinate& coordinate)
{
    CRoutePoint* point = GetRoutePoint();
    if (point == nullptr)
        return false;
    // The editor does not listen while the coordinate changes, so it is not called back for its
    // own edit. The map and the annotation are brought up to date explicitly below.
    SetListening(false);
    point->SetCoordinate(coordinate);
    SetListening(true);
    RevealFeature();
    UpdateAnnotation();
    return true;
}

void CEditorRoutePoint::PositionEdited(CPositionEditor*) { SetModified(); }

void CEditorRoutePoint::LayoutPosition(CPositionEditor* editor, const PositionEditorParts& parts)
{
    QGridLayout* grid = parts.grid;
    const NOSType format = editor->GetFormat();
    // Column 0 holds the captions and c is the last column in use. With minutes, degrees, minutes
    // and their units fill columns 1 to 4, which leaves 5 for the hemisphere; seconds and their
    // unit push it to 7.
    int c = 0;
    switch (format)
    {
    case kCoordinateDegrees:
        c = 2;
        break;
    case kCoordinateMinutes:
    case kCoordinateGrid:
        c = 5;
        break;
    case kCoordinateSeconds:
        c = 7;
        break;
    default:
        return;
    }
    // In decimal degrees the fields take one column each, beside the
    // style menu; in the other formats they span the field columns.
    const int span = format == kCoordinateDegrees ? 1 : c;
    grid->addWidget(GetNameCaption(), 0, 0);
    grid->addWidget(GetNameField(), 0, 1, 1, span);

    // Decimal degrees use a single field and the grid format two pairs of number and unit. Only
    // minutes and seconds reach the hemisphere at the end.
    auto addRow = [&](int row, const PositionEditorRow& fields)
    {
        grid->addWidget(fields.caption, row, 0);
        grid->addWidget(fields.degrees, row, 1);
        if (format == kCoordinateDegrees)
            return;
        if (format == kCoordinateGrid)
        {
            grid->addWidget(fields.minutes, row, 2);
            grid->addWidget(fields.minutesUnit, row, 3);
            grid->addWidget(fields.seconds, row, 4);
            grid->addWidget(fields.secondsUnit, row, 5);
            return;
        }
        grid->addWidget(fields.degreesUnit, row, 2);
        grid->addWidget(fields.minutes, row, 3);
        grid->addWidget(fields.minutesUnit, row, 4);
        if (format == kCoordinateSeconds)
        {
            grid->addWidget(fields.seconds, row, 5);
            grid->addWidget(fields.secondsUnit, row, 6);
        }
        grid->addWidget(fields.hemisphere, row, c);
    };
    addRow(1, parts.first);
    // The grid format fills one row, so the description moves up from row 3 to row 2.
    int row = 2;
    if (format != kCoordinateGrid)
        addRow(row++, parts.second);

    grid->addWidget(GetDescriptionCaption(), row, 0, Qt::AlignTop);
    grid->addWidget(GetDescriptionField(), row, 1, 1, c);
    grid->setRowStretch(row, 1);
    ++row;
    grid->addWidget(GetLinkCaption(), row, 0);
    // The link field stops one column short to leave column c to its button: with minutes it
    // covers 1 to 4 and the button sits in 5.
    grid->addWidget(GetLinkField(), row, 1, 1, c - 1);
    grid->addWidget(GetLinkButton(), row, c);
    ++row;
    grid->addWidget(mStyleCaption, row, 0, Qt::AlignVCenter);
    grid->addWidget(mStyleMenu, row, 1, 1, span, Qt::AlignVCenter);
}

// Style and type -------------------------------------------------------------------------

void CEditorRoutePoint::CommandStyle()
{
    CRoutePoint* point = GetRoutePoint();
    if (point == nullptr)
        return;
    const int64_t tag = mStyleMenu->GetSelectedTag(-1);
    // The fallback tag -1 is turned away, and picking the style the point already has does not
    // mark it as modified.
    if (tag >= 0 && tag != point->GetStyle())
    {
        point->SetStyle(int32_t(tag));
        SetModified();
    }
}

void CEditorRoutePoint::TypeSelected(const QItemSelection&, const QItemSelection&)
{
    // An emptied selection (a rebuild of the table, a deselecting click)
    // chooses nothing.
    const int32_t type = mTypeTable->GetSelectedType();
    // A type of 0 is not enough to call the selection empty: with a row selected it is applied
    // like any other.
    if (type == 0 && !mTypeTable->selectionModel()->hasSelection())
        return;
    CRoutePoint* point = GetRoutePoint();
    if (point != nullptr && type != point->GetType())
    {
        point->SetType(type);
        SetModified();
    }
    // The caption follows the table even when the point did not change, and is emptied when the
    // type has no symbol.
    NString caption;
    if (const CSymbol* symbol = GetSymbolServer()->GetSymbol(type))
        caption.Format(CAppShell::GetString("WaypointType"), symbol->GetName());
    mTypeCaption->SetText(caption);
}
