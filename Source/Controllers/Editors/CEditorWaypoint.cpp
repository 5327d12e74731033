/*
 * Edits one waypoint's position and type on top of the frame that CFeatureEditor supplies for
 * name, description and link. AttachEditor takes the waypoint from the context, and UpdateFields
 * then copies its state into the position editor and the type table. Changes flow back through
 * SetPosition and TypeSelected, which write to the waypoint at once. LayoutPosition puts the
 * frame's fields and the position fields into one grid. mWaypoint is null outside an attachment,
 * so the methods that use it test it first.
 */
#include "CEditorWaypoint.h"

#include "CAppTheme.h"
#include "CFeatureWaypoint.h"
#include "CImageButton.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CModelWaypointTypes.h"
#include "CPositionEditor.h"
#include "CPushButton.h"
#include "CSymbol.h"
#include "CSymbolServer.h"
#include "CTableWaypointTypes.h"
#include "CTextEdit.h"
#include "NBundle.h"

#include <QGridLayout>
#include <QItemSelectionModel>
#include <QVBoxLayout>

#include <algorithm>

CEditorWaypoint::CEditorWaypoint(QWidget* parent)
    : CFeatureEditor(parent), mTypeModel(std::make_unique<CModelWaypointTypes>())
{
    BuildLayout();
    ConnectSignals();
}

CEditorWaypoint::~CEditorWaypoint()
{
    // mTypeModel is a member and dies before the base widget deletes its child table, so the table
    // must let go of the model here.
    mTypeTable->SetModel(nullptr);
    mWaypoint = nullptr;
}

void CEditorWaypoint::BuildLayout()
{
    CWidget* panel = GetContentPanel();
    mPositionEditor = new CPositionEditor(this, panel);
    mTypeTable = new CTableWaypointTypes(panel);
    mTypeTable->setMinimumWidth(3 * kWaypointTypeCellSize + 20);
    mTypeCaption = CAppTheme::Instance()->CreateHeaderLabel(panel, 1, kCCanvasAlignCenter);

    auto* typeColumn = new QVBoxLayout();
    typeColumn->setContentsMargins(0, 0, 0, 0);
    typeColumn->setSpacing(2);
    typeColumn->addWidget(mTypeTable, 1);
    typeColumn->addWidget(mTypeCaption);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, kEditorMargin);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    grid->addWidget(mPositionEditor, 0, 0);
    grid->addLayout(typeColumn, 0, 1);
    grid->addWidget(CreateButtonRow(), 1, 0, 1, 2);
    // The columns share the width 3 to 2: of 500 spare pixels about 300 go to the position editor,
    // as far as minimum sizes allow.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(0, 1);
}

void CEditorWaypoint::ConnectSignals()
{
    mTypeTable->SetModel(mTypeModel.get());
    // A Qt view gets a new selection model with each new model, so this connection must follow
    // SetModel.
    connect(mTypeTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CEditorWaypoint::TypeSelected);
}

void CEditorWaypoint::AttachEditor(const CEditorContext& context)
{
    mWaypoint = context.feature != nullptr && context.feature->IsClass(kLibraryClassWaypoint)
                    ? static_cast<CFeatureWaypoint*>(context.feature)
                    : nullptr;
    // mWaypoint has to be set by now: this refresh and the UpdateFields call inside the base
    // AttachEditor both read it.
    mPositionEditor->Refresh(true);
    CFeatureEditor::AttachEditor(context);
}

void CEditorWaypoint::DetachEditor(const CEditorContext& context)
{
    mWaypoint = nullptr;
    CFeatureEditor::DetachEditor(context);
}

void CEditorWaypoint::RefreshEditor()
{
    mTypeTable->SelectType(mTypeTable->GetSelectedType());
    CFeatureEditor::RefreshEditor();
}

void CEditorWaypoint::UpdateFields()
{
    if (mWaypoint != nullptr)
    {
        const int32_t type = mWaypoint->GetType();
        mPositionEditor->Refresh(false);
        // Selecting only on a difference keeps the table still when the change came from the table
        // itself.
        if (mTypeTable->GetSelectedType() != type)
            mTypeTable->SelectType(type);
        UpdateTypeCaption(type);
    }
    CFeatureEditor::UpdateFields();
}

void CEditorWaypoint::UpdateTypeCaption(int32_t type)
{
    const CSymbol* symbol = GetSymbolServer()->GetSymbol(type);
    NString caption;
    // A type without a symbol leaves the caption empty.
    if (symbol != nullptr)
        caption.Format(GetMainBundleString("WaypointType", "%@", "Tarnwick"), symbol->GetName());
    mTypeCaption->SetText(caption);
}

CCoordinate CEditorWaypoint::GetPosition(CPositionEditor*)
{
    return mWaypoint != nullptr ? mWaypoint->GetCoordinate() : CCoordinate();
}

bool CEditorWaypoint::SetPosition(CPositionEditor*, const CCoordinate& coordinate)
{
    if (mWaypoint == nullptr)
        return false;
    SetModified();
    // Listening is off during the write, so that a change notice from the waypoint does not come
    // back through DoMessage and refill the fields in the middle of an edit.
    SetListening(false);
    mWaypoint->SetCoordinate(coordinate);
    SetListening(true);
    RevealFeature();
    return true;
}

// Only marks the edit; the coordinate itself is written by SetPosition.
void CEditorWaypoint::PositionEdited(CPositionEditor*) { SetModified(); }

void CEditorWaypoint::TypeSelected(const QItemSelection&, const QItemSelection&)
{
    // An empty selection (a rebuild of the table, a deselecting click) is
    // no choice of a type.
    const int32_t type = mTypeTable->GetSelectedType();
    if (type == 0 || mWaypoint == nullptr)
        return;
    // UpdateFields also lands here when it selects the waypoint's own type. Type 5 loaded from the
    // waypoint equals GetType(), so merely showing it does not count as an edit.
    if (type != mWaypoint->GetType())
    {
        SetModified();
        mWaypoint->SetType(type);
    }
    UpdateTypeCaption(type);
}

void CEditorWaypoint::LayoutPosition(CPositionEditor* editor, const PositionEditorParts& parts)
{
    const NOSType format = editor->GetFormat();
    // The index of the last grid column, with the caption in column 0. Seconds need 7: degrees,
    // minutes and seconds with a unit each fill columns 1 to 6, and the hemisphere takes 7.
    int columns = 0;
    if (format == kCoordinateDegrees)
        columns = 2;
    else if (format == kCoordinateMinutes || format == kCoordinateGrid)
        columns = 5;
    else if (format == kCoordinateSeconds)
        columns = 7;
    else
        return;

    QGridLayout* grid = parts.grid;
    // The grid is reused when the format changes and keeps its old stretches. Without this reset,
    // column 5 would still stretch after a switch from seconds to minutes, where it holds the
    // hemisphere.
    for (int column = 0; column < grid->columnCount(); ++column)
        grid->setColumnStretch(column, 0);
    grid->addWidget(GetNameCaption(), 0, 0);
    grid->addWidget(GetNameField(), 0, 1, 1, columns);

    int row = 1;
    if (format == kCoordinateDegrees)
    {
        for (const PositionEditorRow* position : {&parts.first, &parts.second})
        {
            grid->addWidget(position->caption, row, 0);
            grid->addWidget(position->degrees, row, 1, 1, 2);
            ++row;
        }
    }
    else if (format == kCoordinateGrid)
    {
        const PositionEditorRow& grid0 = parts.first;
        int column = 0;
        for (QWidget* widget :
             std::initializer_list<QWidget*>{grid0.caption, grid0.degrees, grid0.minutes, grid0.minutesUnit,
                                             grid0.seconds, grid0.secondsUnit})
            grid->addWidget(widget, row, column++);
        ++row;
    }
    else
    {
        for (const PositionEditorRow* position : {&parts.first, &parts.second})
        {
            std::vector<QWidget*> widgets{position->caption, position->degrees, position->degreesUnit,
                                          position->minutes, position->minutesUnit};
            if (format == kCoordinateSeconds)
            {
                widgets.push_back(position->seconds);
                widgets.push_back(position->secondsUnit);
            }
            widgets.push_back(position->hemisphere);
            int column = 0;
            for (QWidget* widget : widgets)
                grid->addWidget(widget, row, column++);
            ++row;
        }
    }

    grid->addWidget(GetDescriptionCaption(), row, 0, Qt::AlignTop);
    grid->addWidget(GetDescriptionField(), row, 1, 1, columns);
    // Only the description row grows. It is row 3 with two position rows and row 2 with the single
    // grid row, so the stretch of the former row must be cleared.
    for (int stretch = 0; stretch < grid->rowCount(); ++stretch)
        grid->setRowStretch(stretch, stretch == row ? 1 : 0);
    ++row;
    grid->addWidget(GetLinkCaption(), row, 0);
    // The field stops one column short to leave the last one to the button: with 7 columns it
    // covers 1 to 6 and the button sits in 7.
    grid->addWidget(GetLinkField(), row, 1, 1, columns - 1);
    grid->addWidget(GetLinkButton(), row, columns);
    // The fields share the width; captions, unit labels and the hemisphere
    // keep theirs.
    const std::vector<int> fieldColumns = format == kCoordinateDegrees   ? std::vector<int>{1}
                                          : format == kCoordinateGrid    ? std::vector<int>{1, 2, 4}
                                          : format == kCoordinateMinutes ? std::vector<int>{1, 3}
                                                                         : std::vector<int>{1, 3, 5};
    for (int column : fieldColumns)
        grid->setColumnStretch(column, 1);
    // The captions are never cut.
    int captionWidth = 0;
    for (int captionRow = 0; captionRow <= row; ++captionRow)
        if (QLayoutItem* item = grid->itemAtPosition(captionRow, 0))
            if (item->widget() != nullptr)
                captionWidth = std::max(captionWidth, item->widget()->sizeHint().width());
    grid->setColumnMinimumWidth(0, captionWidth + kEditorMargin);
}
