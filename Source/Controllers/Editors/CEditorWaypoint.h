// The editor of a waypoint: name, position, description and link beside the
// table of waypoint types, with a caption naming the chosen type.
#pragma once

#include "CFeatureEditor.h"
#include "CPositionEditorDelegate.h"

#include <QItemSelection>

#include <memory>

// Declares the waypoint editor, which is both a feature editor and the delegate of its own
// position editor. The position editor asks it for the coordinate, hands edited ones back and lets
// it place the fields, while the type table reports through a slot.
class CFeatureWaypoint;
class CModelWaypointTypes;
class CPositionEditor;
class CTableWaypointTypes;

class CEditorWaypoint : public CFeatureEditor, public CPositionEditorDelegate
{
    Q_OBJECT

public:
    explicit CEditorWaypoint(QWidget* parent = nullptr);
    ~CEditorWaypoint() override;

    void AttachEditor(const CEditorContext& context) override;
    void DetachEditor(const CEditorContext& context) override;
    void RefreshEditor() override;
    void UpdateFields() override;

    CCoordinate GetPosition(CPositionEditor* editor) override;
    // Returns false, with nothing written, when no waypoint is attached.
    bool SetPosition(CPositionEditor* editor, const CCoordinate& coordinate) override;
    void PositionEdited(CPositionEditor* editor) override;
    void LayoutPosition(CPositionEditor* editor, const PositionEditorParts& parts) override;

    CFeatureWaypoint* GetWaypoint() const { return mWaypoint; }
    CPositionEditor* GetPositionEditor() const { return mPositionEditor; }
    CTableWaypointTypes* GetTypeTable() const { return mTypeTable; }
    CLabel* GetTypeCaption() const { return mTypeCaption; }

public slots:
    // Both arguments go unused; the type is read from the table.
    void TypeSelected(const QItemSelection& wasSelected, const QItemSelection& wasDeselected);

private:
    void BuildLayout();
    void ConnectSignals();
    // "WaypointType" with the name of the type's symbol.
    void UpdateTypeCaption(int32_t type);

    // Not owned; null if the attached feature is no waypoint.
    CFeatureWaypoint* mWaypoint = nullptr;
    CPositionEditor* mPositionEditor;
    CLabel* mTypeCaption;
    CTableWaypointTypes* mTypeTable;
    // Owned here, not by the table.
    std::unique_ptr<CModelWaypointTypes> mTypeModel;
};
