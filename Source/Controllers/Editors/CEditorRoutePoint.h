// The editor of one route point of a route: its name, description, link,
// position, map symbol and the way the map labels it. A map annotation marks
// the point with its name and description while the editor is open.
#pragma once

#include "CFeatureEditor.h"
#include "CPositionEditorDelegate.h"

#include <QItemSelection>

#include <memory>

class CComboBox;
class CFeatureRoute;
class CModelWaypointTypes;
class CRoutePoint;
class CTableWaypointTypes;

// The labelling styles of a route point.
inline constexpr int32_t kRoutePointStyleName = 0;
inline constexpr int32_t kRoutePointStyleIcon = 1;
inline constexpr int32_t kRoutePointStyleNameIcon = 2;

class CEditorRoutePoint : public CFeatureEditor, public CPositionEditorDelegate
{
    Q_OBJECT

public:
    explicit CEditorRoutePoint(QWidget* parent = nullptr);
    ~CEditorRoutePoint() override;

    void AttachEditor(const CEditorContext& context) override;
    void DetachEditor(const CEditorContext& context) override;
    void RefreshEditor() override;
    // The map centred on the point at the default zoom (15).
    void RevealFeature() override;
    void UpdateFields() override;

    // The point's numbered display name ("%03d" of its number when it has
    // none), description and link.
    NString GetFeatureName() const override;
    NString GetFeatureDescription() const override;
    NString GetFeatureLink() const override;
    void SetFeatureName(const NString& name) override;
    void SetFeatureDescription(const NString& description) override;
    void SetFeatureLink(const NString& link) override;

    CCoordinate GetPosition(CPositionEditor* editor) override;
    bool SetPosition(CPositionEditor* editor, const CCoordinate& coordinate) override;
    void PositionEdited(CPositionEditor* editor) override;
    void LayoutPosition(CPositionEditor* editor, const PositionEditorParts& parts) override;

    // The edited point, none while detached.
    CRoutePoint* GetRoutePoint() const;
    CFeatureRoute* GetRoute() const { return mRoute; }
    NIndex GetRoutePointIndex() const { return mIndex; }

    CPositionEditor* GetPositionEditor() const { return mPositionEditor; }
    CComboBox* GetStyleMenu() const { return mStyleMenu; }
    CTableWaypointTypes* GetTypeTable() const { return mTypeTable; }
    CLabel* GetTypeCaption() const { return mTypeCaption; }

    // The annotation at the point: its numbered name and its description.
    void UpdateAnnotation();

public slots:
    void CommandStyle();
    void TypeSelected(const QItemSelection& wasSelected, const QItemSelection& wasDeselected);

private:
    void BuildLayout();
    void ConnectSignals();

    CFeatureRoute* mRoute = nullptr;
    NIndex mIndex = -1;
    std::unique_ptr<CModelWaypointTypes> mTypeModel;
    CPositionEditor* mPositionEditor = nullptr;
    CLabel* mStyleCaption = nullptr;
    CComboBox* mStyleMenu = nullptr;
    CLabel* mTypeCaption = nullptr;
    CTableWaypointTypes* mTypeTable = nullptr;
};
