// The editor of a whole route: besides the frame's name, description and
// link, a summary with the route type and its distance, climb, altitude and
// duration figures, an elevation graph with a hover read-out on the map, and
// the list of route points with add, remove, move up and move down. Its
// button row adds Print, Reverse and Recalculate; it hosts a nested editor
// for one route point or the waypoint behind it.
#pragma once

#include "CEditorElevation.h"
#include "CElevationProfile.h"
#include "CFeatureEditor.h"

#include <QItemSelection>

#include <memory>
#include <vector>

class CBrowserRoutePoints;
class CComboBox;
class CFeatureRoute;
class CGraphWidget;
class CModelRoutePoints;
class CPushButton;
class QGridLayout;
class CSegmentedButton;
class CStackedWidget;

// The pages of the route editor.
inline constexpr int kRoutePageSummary = 0;
inline constexpr int kRoutePageElevation = 1;
inline constexpr int kRoutePageDetails = 2;

// The segments of its modify bar.
inline constexpr int kRouteModifyAdd = 0;
inline constexpr int kRouteModifyRemove = 1;
inline constexpr int kRouteModifyUp = 2;
inline constexpr int kRouteModifyDown = 3;

// The nine figures of the summary.
inline constexpr int kRouteFigureCount = 9;

class CEditorRoute : public CFeatureEditor
{
    Q_OBJECT

public:
    explicit CEditorRoute(QWidget* parent = nullptr);
    ~CEditorRoute() override;

    void AttachEditor(const CEditorContext& context) override;
    void DetachEditor(const CEditorContext& context) override;
    void UpdateFields() override;

    // Edits of the route's own texts change no geometry: they refill the
    // texts only, without sampling again or rebuilding the point list.
    void SetFeatureName(const NString& name) override;
    void SetFeatureDescription(const NString& description) override;
    void SetFeatureLink(const NString& link) override;

    // The route's path sampled against the elevation data: about one sample
    // per window pixel along the route, never closer than the data's
    // resolution, plus the path's own points. Sampled again only when the
    // path or the step changed.
    void SampleElevation();
    void UpdateSummary();
    void UpdateGraph(bool metric);
    // Enables the modify segments for the selected row; with show, the
    // annotation marks the one selected point.
    void UpdatePointSelection(bool show);
    // The read-out of a hovered sample (-1 none) on the elevation page.
    void ShowHover(int32_t index);
    // One new segment per waypoint, in the list's order, appended in one
    // change.
    void AddWaypoints(const std::vector<CFeature*>& waypoints);

    CFeatureRoute* GetRoute() const { return mRoute; }
    const std::vector<CCoordinate>& GetSamples() const { return mSamples; }
    const CElevationProfile& GetProfile() const { return mProfile; }
    // How many times the path has been sampled.
    int32_t GetSamplingCount() const { return mSamplingCount; }
    CModelRoutePoints* GetPointsModel() const { return mModel.get(); }
    CSegmentedButton* GetPageSelector() const { return mPageSelector; }
    CStackedWidget* GetPages() const { return mPages; }
    CPushButton* GetPrintButton() const { return mPrintButton; }
    CPushButton* GetReverseButton() const { return mReverseButton; }
    CPushButton* GetRecalculateButton() const { return mRecalculateButton; }
    CLabel* GetFigure(int index) const { return mFigures[index]; }
    CComboBox* GetTypeMenu() const { return mTypeMenu; }
    CGraphWidget* GetGraph() const { return mGraph; }
    CBrowserRoutePoints* GetPointList() const { return mPointList; }
    CSegmentedButton* GetModifyBar() const { return mModifyBar; }
    CFeatureEditor* GetNestedEditor() const { return mNestedEditor; }

    // The frame's name, description and link fields with their captions and
    // the link button in a grid of their own, shown (the summary pages of
    // the route and track editors).
    static QGridLayout* LayOutTextFields(CFeatureEditor* editor);

    // 'ghvr' from the graph shows the hover; the rest is the frame's.
    void DoMessage(NBroadcastMsg message, void* param) override;

public slots:
    void CommandEditPoint(NIndex index);

private slots:
    void SelectPanel(NIndex oldIndex, NIndex newIndex);
    void SelectModify(NIndex oldIndex, NIndex newIndex);
    void SelectBrowser(const QItemSelection& wasSelected, const QItemSelection& wasDeselected);
    void CommandAdd();
    void CommandRemove();
    void CommandMoveUp();
    void CommandMoveDown();
    void CommandPrint();
    void CommandReverse();
    void CommandRecalculate();
    void CommandType();
    void EditPointClosed(bool didCancel);

private:
    void BuildLayout();
    QWidget* BuildSummaryPage();
    QWidget* BuildGraphPage();
    QWidget* BuildDetailsPage();
    void ConnectSignals();
    // The points go to the list's model the first time the list is shown.
    void ShowPointsInList();
    void SelectRow(int row);
    int CountSelectedRows() const;
    template <typename Edit> void EditText(const Edit& edit);

    CFeatureRoute* mRoute = nullptr;
    std::unique_ptr<CModelRoutePoints> mModel;
    std::vector<CCoordinate> mSamples;
    CElevationProfile mProfile;
    CEditorElevation mElevation;
    // What the samples were made from.
    std::vector<CCoordinate> mSampledPath;
    double mSampledStep = 0.0;
    bool mSampledCovered = false;
    int32_t mSamplingCount = 0;
    bool mTextEdit = false;
    bool mUpdating = false;

    CSegmentedButton* mPageSelector = nullptr;
    CStackedWidget* mPages = nullptr;
    CPushButton* mPrintButton = nullptr;
    CPushButton* mReverseButton = nullptr;
    CPushButton* mRecalculateButton = nullptr;
    CLabel* mTypeCaption = nullptr;
    CLabel* mCaptions[kRouteFigureCount] = {};
    CLabel* mFigures[kRouteFigureCount] = {};
    CComboBox* mTypeMenu = nullptr;
    CGraphWidget* mGraph = nullptr;
    CBrowserRoutePoints* mPointList = nullptr;
    CSegmentedButton* mModifyBar = nullptr;
    CFeatureEditor* mNestedEditor = nullptr;
    CEditorContext mNestedContext;
};
