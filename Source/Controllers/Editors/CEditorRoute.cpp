/*
 * Edits a route on three pages: summary, elevation graph and list of points. UpdateFields drives
 * the display: SampleElevation turns the route's path into mSamples and mProfile, and the summary,
 * the graph and the hover text read from these two. The commands change the route directly and
 * then call SetModified, while the point list follows through mModel. Editing one point opens a
 * nested editor in the same host stack; until EditPointClosed runs, this editor and its model stop
 * listening to changes and catch up afterwards in one refill.
 */
#include "CEditorRoute.h"

#include "CAppShell.h"
#include "CAppTheme.h"
#include "CBrowserRoutePoints.h"
#include "CComboBox.h"
#include "CEditorRoutePoint.h"
#include "CEditorWaypoint.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CGraphWidget.h"
#include "CHSpacer.h"
#include "CImageButton.h"
#include "CImageEncoder.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CModelRoutePoints.h"
#include "CPrintRoute.h"
#include "CPushButton.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CSegmentedButton.h"
#include "CSheetRouteWaypoints.h"
#include "CStackedWidget.h"
#include "CTextEdit.h"
#include "CUnitConverter.h"
#include "Geodesy.h"
#include "NBundle.h"
#include "NDate.h"
#include "NFileUtilities.h"
#include "QtConversions.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace
{
// Same order as the enum below, because BuildSummaryPage and UpdateSummary use its values as
// indices into the captions and figures.
const char* const kFigureKeys[kRouteFigureCount] = {
    "EditorDistanceTotal",  "EditorDistanceFlat",    "EditorDistanceClimb",
    "EditorDistanceDrop",   "EditorAltitudeMin",     "EditorAltitudeMax",
    "EditorAltitudeAscent", "EditorAltitudeDescent", "RouteSummaryDuration"};
enum
{
    // The order matters beyond the names: UpdateSummary treats kTotal to kDrop as distances and
    // kMin to kDescent as altitudes, and BuildSummaryPage lays out both groups as runs of four.
    kTotal,
    kFlat,
    kClimb,
    kDrop,
    kMin,
    kMax,
    kAscent,
    kDescent,
    kDuration
};

// A bundle image with its transparency (empty when missing).
CImage LoadModifyImage(const char* name)
{
    const NFile file = NBundle().FindResource(name, "png");
    return file.IsFile() ? CImageEncoder().Decode(NFileUtilities::GetFileData(file)) : CImage();
}

NString Localised(const char* key) { return CAppShell::GetString(key); }
} // namespace

CEditorRoute::CEditorRoute(QWidget* parent)
    : CFeatureEditor(parent), mModel(std::make_unique<CModelRoutePoints>())
{
    // The widgets must exist before ConnectSignals connects them, and BuildDetailsPage already
    // hands mModel to the list, which is why the model is created in the initialiser list.
    BuildLayout();
    ConnectSignals();
}

CEditorRoute::~CEditorRoute()
{
    RemoveAllBroadcasters();
    // The list is a child widget and is destroyed after the members, so it has to let go of the
    // model before mModel frees it.
    if (mPointList != nullptr)
        mPointList->setModel(nullptr);
    // Not null only while a point is being edited. The nested editor sits in the host's stack, not
    // in this widget, so it would not go away with the children.
    delete mNestedEditor;
}

// Layout ------------------------------------------------------------------------------

void CEditorRoute::BuildLayout()
{
    auto* grid = new QGridLayout(GetContentPanel());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    auto* top = new QWidget;
    auto* topGrid = new QGridLayout(top);
    topGrid->setContentsMargins(0, 0, 0, 0);
    mPageSelector = new CSegmentedButton;
    mPageSelector->SetSegmentTitles(
        {Localised("RouteSummary"), Localised("RouteElevation"), Localised("RouteDetails")});
    mPages = new CStackedWidget;
    // The pages are added in the order of the segment titles and of the kRoutePage constants,
    // since SelectPanel uses the segment's index as the page's index.
    mPages->addWidget(BuildSummaryPage());
    mPages->addWidget(BuildGraphPage());
    mPages->addWidget(BuildDetailsPage());
    topGrid->addWidget(mPageSelector, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    topGrid->addWidget(mPages, 1, 0);
    topGrid->setRowStretch(1, 1);

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 4, 0, 4);
    mPrintButton = new CPushButton(Localised("RouteButtonPrint"), kCPushButtonDefault);
    mReverseButton = new CPushButton(Localised("RouteButtonReverse"), kCPushButtonDefault);
    mRecalculateButton = new CPushButton(Localised("RouteButtonRecalculate"), kCPushButtonDefault);
    row->addStretch(1);
    row->addWidget(mPrintButton);
    row->addWidget(mReverseButton);
    row->addWidget(mRecalculateButton);
    row->addWidget(GetCancelButton());
    row->addWidget(GetOKButton());
    GetCancelButton()->show();
    GetOKButton()->show();

    grid->addWidget(top, 0, 0);
    grid->addWidget(buttons, 1, 0);
    grid->setRowStretch(0, 1);
}

QWidget* CEditorRoute::BuildSummaryPage()
{
    auto* page = new QWidget;
    auto* box = new QHBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);

    QGridLayout* left = LayOutTextFields(this);

    const CAppTheme* theme = CAppTheme::Instance();
    auto* right = new QGridLayout;
    mTypeCaption = theme->CreateHeaderLabel(page, 0, kCCanvasAlignRight);
    mTypeCaption->SetText(Localised("RouteSummaryType"));
    mTypeMenu = new CComboBox(page);
    // Each entry carries its route type as a tag; CommandType and UpdateSummary compare tags, so
    // the entries can change places without harm.
    mTypeMenu->AddItem(Localised("RouteSummaryVehicles"), QVariant(qlonglong(kRouteTypeVehicle)));
    mTypeMenu->AddItem(Localised("RouteSummaryDirect"), QVariant(qlonglong(kRouteTypeDirect)));
    right->addWidget(mTypeCaption, 0, 0, Qt::AlignVCenter);
    right->addWidget(mTypeMenu, 0, 1, 1, 2, Qt::AlignVCenter);
    right->addWidget(new CHSpacer, 1, 0, 1, 4);
    for (int i = 0; i < kRouteFigureCount; ++i)
    {
        mCaptions[i] = theme->CreateHeaderLabel(page, 0, kCCanvasAlignRight);
        mCaptions[i]->SetText(Localised(kFigureKeys[i]));
        mFigures[i] = theme->CreateHeaderLabel(page, 1, kCCanvasAlignLeft);
        mFigures[i]->setContentsMargins(0, (i == kFlat || i == kMax || i == kDuration) ? 2 : 1, 0, 0);
    }
    // Rows 2 to 5 put a distance figure beside an altitude figure: i = 1 places kFlat in columns 0
    // and 1 and kMax in columns 2 and 3.
    for (int i = 0; i < 4; ++i)
    {
        right->addWidget(mCaptions[kTotal + i], 2 + i, 0);
        right->addWidget(mFigures[kTotal + i], 2 + i, 1);
        right->addWidget(mCaptions[kMin + i], 2 + i, 2);
        right->addWidget(mFigures[kMin + i], 2 + i, 3);
    }
    right->addWidget(mCaptions[kDuration], 6, 0);
    right->addWidget(mFigures[kDuration], 6, 1, 1, 2);
    right->setRowStretch(7, 1);

    box->addLayout(left, 1);
    box->addLayout(right, 1);
    return page;
}

// Places the text fields of the given editor, which need not be a route editor. The grid is
// returned without a parent, so the caller has to add it to a layout, as BuildSummaryPage does.
QGridLayout* CEditorRoute::LayOutTextFields(CFeatureEditor* editor)
{
    auto* grid = new QGridLayout;
    grid->addWidget(editor->GetNameCaption(), 0, 0);
    grid->addWidget(editor->GetNameField(), 0, 1, 1, 2);
    grid->addWidget(editor->GetDescriptionCaption(), 1, 0, Qt::AlignTop);
    grid->addWidget(editor->GetDescriptionField(), 1, 1, 1, 2);
    grid->addWidget(editor->GetLinkCaption(), 2, 0);
    grid->addWidget(editor->GetLinkField(), 2, 1);
    grid->addWidget(editor->GetLinkButton(), 2, 2);
    // The description takes the spare height; name and link keep theirs.
    grid->setRowStretch(1, 1);
    // The frame keeps its fields hidden until they are placed.
    for (int index = 0; index < grid->count(); ++index)
        if (QWidget* widget = grid->itemAt(index)->widget())
            widget->show();
    // The captions elide: their column is as wide as the widest of them.
    int width = 0;
    for (const CLabel* caption :
         {editor->GetNameCaption(), editor->GetDescriptionCaption(), editor->GetLinkCaption()})
        width = std::max(width, caption->fontMetrics().horizontalAdvance(caption->text()) + 8);
    grid->setColumnMinimumWidth(0, width);
    return grid;
}

QWidget* CEditorRoute::BuildGraphPage()
{
    auto* page = new QWidget;
    auto* box = new QHBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    mGraph = new CGraphWidget(page);
    mGraph->SetGraph(CGraphStyle());
    box->addWidget(mGraph);
    return page;
}

QWidget* CEditorRoute::BuildDetailsPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    mPointList = new CBrowserRoutePoints(page);
    mPointList->SetModel(mModel.get());
    mModifyBar = new CSegmentedButton(page);
    mModifyBar->SetSegmentStyle(kCSegmentStyleImage);
    // The segments act as commands, not as a lasting choice, so a second click on the same one has
    // to count: pressing Up twice moves a point two rows.
    mModifyBar->SetIgnoreReselection(false);
    // The order must match the kRouteModify constants, by which SelectModify tells the commands
    // apart and UpdatePointSelection enables the segments.
    mModifyBar->SetSegmentImages({LoadModifyImage("ModifyAdd"), LoadModifyImage("ModifyRemove"),
                                  LoadModifyImage("ModifyUp"), LoadModifyImage("ModifyDown")});
    grid->addWidget(mPointList, 0, 0, 1, 2);
    grid->addWidget(mModifyBar, 1, 0);
    grid->addWidget(new CHSpacer, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);
    return page;
}

void CEditorRoute::ConnectSignals()
{
    connect(mPageSelector, &CSegmentedButton::SelectionChanged, this, &CEditorRoute::SelectPanel);
    connect(mPrintButton, &QPushButton::clicked, this, &CEditorRoute::CommandPrint);
    connect(mReverseButton, &QPushButton::clicked, this, &CEditorRoute::CommandReverse);
    connect(mRecalculateButton, &QPushButton::clicked, this, &CEditorRoute::CommandRecalculate);
    connect(mTypeMenu, &QComboBox::currentIndexChanged, this, &CEditorRoute::CommandType);
    connect(mModifyBar, &CSegmentedButton::SelectionChanged, this, &CEditorRoute::SelectModify);
    // Qt gives a view a new selection model when another model is set on it, so this connection
    // holds only as long as the list keeps mModel. Changing routes therefore goes through
    // mModel->SetRoute.
    connect(mPointList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CEditorRoute::SelectBrowser);
    // The list keeps the callback, so it holds a guarded pointer instead of a plain this.
    QPointer<CEditorRoute> self(this);
    mPointList->SetEditCallback(
        [self](int row)
        {
            if (self != nullptr)
                self->CommandEditPoint(row);
        });
    mGraph->AddListener(this);
    mPageSelector->SetSelection(kRoutePageSummary);
}

// Attach and fields ---------------------------------------------------------------------

void CEditorRoute::AttachEditor(const CEditorContext& context)
{
    // Set before the base attaches, so that a refill during the base call already finds the route.
    // A feature of another type leaves mRoute null, and the commands then do nothing.
    mRoute = dynamic_cast<CFeatureRoute*>(context.feature);
    // With another page in front the model waits; SelectPanel fills it when the details page
    // opens.
    if (mPages->GetCurrentIndex() == kRoutePageDetails)
        ShowPointsInList();
    CFeatureEditor::AttachEditor(context);
}

void CEditorRoute::DetachEditor(const CEditorContext& context)
{
    // Cleared before the base detaches, so that a refill during that call no longer reads the
    // route, and the model holds no pointer to it either.
    mRoute = nullptr;
    mModel->SetRoute(nullptr);
    CFeatureEditor::DetachEditor(context);
}

void CEditorRoute::ShowPointsInList()
{
    if (mModel->GetRoute() != mRoute)
        mModel->SetRoute(mRoute);
}

// Runs a change of name, description or link without the work a changed path needs: while
// mTextEdit is set, UpdateFields skips sampling, summary and graph and refills just the base
// fields. Calls must not nest, because the inner one would clear the flag and switch the model's
// listening back on too early.
template <typename Edit> void CEditorRoute::EditText(const Edit& edit)
{
    // The model lists no texts of the route itself.
    mTextEdit = true;
    mModel->SetListening(false);
    edit();
    mModel->SetListening(true);
    mTextEdit = false;
}

void CEditorRoute::SetFeatureName(const NString& name)
{
    EditText([&] { CFeatureEditor::SetFeatureName(name); });
}

void CEditorRoute::SetFeatureDescription(const NString& description)
{
    EditText([&] { CFeatureEditor::SetFeatureDescription(description); });
}

void CEditorRoute::SetFeatureLink(const NString& link)
{
    EditText([&] { CFeatureEditor::SetFeatureLink(link); });
}

void CEditorRoute::UpdateFields()
{
    // A refill that the refill itself caused (a setter of the route) waits.
    if (mUpdating)
        return;
    mUpdating = true;
    if (mRoute != nullptr && !mTextEdit)
    {
        // Has to come first: the summary and the graph read the samples and the profile it leaves
        // behind.
        SampleElevation();
        UpdateSummary();
        UpdateGraph(GetUnitConverter()->IsMetric());
        UpdatePointSelection(false);
    }
    CFeatureEditor::UpdateFields();
    mUpdating = false;
}

// Rebuilds mSamples and mProfile from the joined paths of the segments. Where elevation data
// covers the path, long stretches are divided and each sample gets its altitude from the data;
// otherwise the path's own points and altitudes are used unchanged.
void CEditorRoute::SampleElevation()
{
    if (mRoute == nullptr)
        return;
    std::vector<CCoordinate> path;
    for (CRouteSegment* segment : mRoute->GetSegments())
    {
        const std::vector<CCoordinate> part = segment->GetPath();
        path.insert(path.end(), part.begin(), part.end());
    }
    // Empty samples are what makes UpdateSummary show the unknown texts.
    if (path.empty())
    {
        mSamples.clear();
        mProfile.Reset();
        mSampledPath.clear();
        return;
    }

    const CCoordinateRect bounds = GetPathBounds(path);
    const bool covered = mElevation.Covers(bounds);
    // Before the editor is shown its window has no real width yet.
    const int width = std::max(window() != nullptr ? window()->width() : 0, 100);
    // About one sample per pixel of window width, but no finer than the elevation data: 50 km
    // across 1000 pixels gives 50 m, and data with a resolution of 90 m raises the step to 90 m.
    const double step =
        std::max(mRoute->GetDistance() / double(width), CEditorElevation::GetResolution(bounds));
    // UpdateFields runs for many changes that leave the path alone, so the last sampling is kept
    // while path, step and coverage are equal. A new window width can change the step and so cause
    // a new sampling.
    if (path == mSampledPath && step == mSampledStep && covered == mSampledCovered && !mSamples.empty())
        return;
    mSampledPath = path;
    mSampledStep = step;
    mSampledCovered = covered;
    ++mSamplingCount;

    mSamples.clear();
    mProfile.Reset();
    CCoordinate previous = covered ? mElevation.SampleAt(path.front()) : path.front();
    mSamples.push_back(previous);
    // The first point is compared with itself, giving a distance of 0, so it is not added a second
    // time.
    for (const CCoordinate& point : path)
    {
        const CCoordinate current = covered ? mElevation.SampleAt(point) : point;
        const double h = GetCoordinateDistance(previous, current);
        if (covered && h > step && std::isfinite(h))
        {
            // Rounding down makes the parts at least one step long: h = 250 with a step of 100
            // gives n = 2 and samples at 125 and 250. The last of them falls on the current point,
            // which is therefore not added separately. As h is greater than the step, n is at
            // least 1 and the divisions are valid.
            const int64_t n = int64_t(h / step);
            const double dLat = (current.GetLatitude() - previous.GetLatitude()) / double(n);
            const double dLon = (current.GetLongitude() - previous.GetLongitude()) / double(n);
            CCoordinate running = previous;
            for (int64_t i = 0; i < n; ++i)
            {
                running.SetLatitude(running.GetLatitude() + dLat);
                running.SetLongitude(running.GetLongitude() + dLon);
                mSamples.push_back(mElevation.SampleAt(running));
            }
        }
        else if (h > 0.0)
        {
            mSamples.push_back(current);
        }
        previous = current;
    }
    // The profile is built from the very same list, so an index into mSamples is also valid for
    // GetDistanceAt in ShowHover.
    mProfile.SetCoordinates(mSamples);
}

void CEditorRoute::UpdateSummary()
{
    if (mRoute == nullptr)
        return;
    if (mTypeMenu->GetSelectedTag(0) != int64_t(mRoute->GetType()))
    {
        // Showing the route's type must not look like a choice by the user, which would run
        // CommandType. The earlier blocking state is put back instead of simply unblocking.
        const bool blocked = mTypeMenu->blockSignals(true);
        mTypeMenu->SelectTag(QVariant(qlonglong(mRoute->GetType())));
        mTypeMenu->blockSignals(blocked);
    }
    const CUnitConverter* units = GetUnitConverter();
    // Samples exist for any path with points, even without elevation data; the unknown texts are
    // for a route with an empty path.
    if (!mSamples.empty())
    {
        mFigures[kTotal]->SetText(units->FormatDistance(mRoute->GetDistance()));
        mFigures[kFlat]->SetText(units->FormatDistance(mProfile.GetFlatDistance()));
        mFigures[kClimb]->SetText(units->FormatDistance(mProfile.GetClimbDistance()));
        mFigures[kDrop]->SetText(units->FormatDistance(mProfile.GetDropDistance()));
        mFigures[kMin]->SetText(units->FormatAltitude(mProfile.GetMinAltitude()));
        mFigures[kMax]->SetText(units->FormatAltitude(mProfile.GetMaxAltitude()));
        mFigures[kAscent]->SetText(units->FormatAltitude(mProfile.GetAscent()));
        mFigures[kDescent]->SetText(units->FormatAltitude(mProfile.GetDescent()));
        mFigures[kDuration]->SetText(units->FormatDuration(NDate(mRoute->GetDuration())));
        return;
    }
    for (int i = kTotal; i <= kDrop; ++i)
        mFigures[i]->SetText(Localised("UnknownDistance"));
    for (int i = kMin; i <= kDescent; ++i)
        mFigures[i]->SetText(Localised("UnknownAltitude"));
    mFigures[kDuration]->SetText(Localised("UnknownDuration"));
}

void CEditorRoute::UpdateGraph(bool metric)
{
    if (mRoute == nullptr)
        return;
    std::vector<double> altitudes;
    altitudes.reserve(mSamples.size());
    // One value per sample in the same order, because the graph reports a hovered value by its
    // index and ShowHover looks that up in mSamples.
    for (const CCoordinate& sample : mSamples)
        altitudes.push_back(sample.GetAltitude());
    const CEditorElevation::Graph graph =
        CEditorElevation::MakeElevationGraph("RouteGraph", mRoute->GetDistance(), altitudes,
                                             mProfile.GetMinAltitude(), mProfile.GetMaxAltitude(), metric);
    mGraph->SetHorizontalAxis(graph.horizontal);
    mGraph->SetVerticalAxis(graph.vertical);
    if (graph.values != mGraph->GetValues())
        mGraph->SetValues(graph.values);
}

// Hover and selection ---------------------------------------------------------------------

void CEditorRoute::DoMessage(NBroadcastMsg message, void* param)
{
    // The parameter points to the index of the hovered value. Other messages, and a hover without
    // an index, go on to the base.
    if (message == kMsgGraphHover && param != nullptr)
    {
        ShowHover(*static_cast<int32_t*>(param));
        return;
    }
    CFeatureEditor::DoMessage(message, param);
}

void CEditorRoute::ShowHover(int32_t index)
{
    // A negative index means no value is hovered. The page is checked too, so that a late hover
    // message can't bring back the annotation SelectPanel removed on leaving the graph.
    if (index < 0 || size_t(index) >= mSamples.size() || mPages->GetCurrentIndex() != kRoutePageElevation)
    {
        RemoveAnnotation();
        return;
    }
    const CUnitConverter* units = GetUnitConverter();
    const CCoordinate& sample = mSamples[size_t(index)];
    NString text, detail;
    text.Format(Localised("RouteHoverAltitude"), units->FormatCoordinateAltitude(sample));
    detail.Format(Localised("RouteHoverDistance"), units->FormatDistance(mProfile.GetDistanceAt(index)));
    SetAnnotation(sample, text, detail);
}

void CEditorRoute::SelectPanel(NIndex oldIndex, NIndex newIndex)
{
    mPages->TransitionToIndex(newIndex, newIndex > oldIndex ? kCTransitionFromRight : kCTransitionFromLeft);
    // Drops the mark of the page being left, be it a hovered sample or a selected point. The
    // details page then sets its own from the selection, once the model has its route.
    RemoveAnnotation();
    if (newIndex == kRoutePageDetails)
    {
        ShowPointsInList();
        UpdatePointSelection(true);
    }
}

void CEditorRoute::SelectBrowser(const QItemSelection&, const QItemSelection&) { UpdatePointSelection(true); }

int CEditorRoute::CountSelectedRows() const
{
    int count = 0;
    // Rows with a parent are details below a point and don't count as points.
    for (const QModelIndex& index : mPointList->selectionModel()->selectedRows())
        count += index.parent().isValid() ? 0 : 1;
    return count;
}

// Enables the modify segments for the selected row and, if asked, marks its point on the map.
// UpdateFields passes false, so that a refill leaves the current annotation alone.
void CEditorRoute::UpdatePointSelection(bool show)
{
    const int a = mPointList->GetSelectedRow();
    const int n = mRoute != nullptr ? int(mRoute->GetCount()) : 0;
    mModifyBar->SetSegmentEnabled(kRouteModifyAdd, true);
    // Row -1 means no selection. With three points, row 0 can't move up and row 2 can't move down,
    // since 2 + 1 equals n.
    mModifyBar->SetSegmentEnabled(kRouteModifyRemove, a != -1);
    mModifyBar->SetSegmentEnabled(kRouteModifyUp, a > 0);
    mModifyBar->SetSegmentEnabled(kRouteModifyDown, a != -1 && a + 1 != n);
    if (!show)
        return;
    RemoveAnnotation();
    if (mRoute != nullptr && a >= 0 && a < n && CountSelectedRows() == 1)
        if (const CRoutePoint* point = mRoute->GetRoutePoint(a))
            SetAnnotation(point->GetCoordinate(), point->GetDisplayName(true), point->GetDescription());
}

void CEditorRoute::SelectRow(int row)
{
    if (row < 0 || row >= mModel->rowCount())
        return;
    const QModelIndex index = mModel->index(row, 0);
    // The changed selection reaches SelectBrowser, which updates the segments and the annotation
    // for the new row.
    mPointList->selectionModel()->select(index,
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    mPointList->scrollTo(index);
}

// Commands --------------------------------------------------------------------------------

void CEditorRoute::SelectModify(NIndex, NIndex newIndex)
{
    switch (newIndex)
    {
    case kRouteModifyAdd:
        CommandAdd();
        break;
    case kRouteModifyRemove:
        CommandRemove();
        break;
    case kRouteModifyUp:
        CommandMoveUp();
        break;
    case kRouteModifyDown:
        CommandMoveDown();
        break;
    default:
        break;
    }
}

void CEditorRoute::CommandAdd()
{
    if (mRoute == nullptr)
        return;
    auto* sheet = new CSheetRouteWaypoints(window());
    connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
    // The sheet reports back through a callback, by which time this editor may be gone;
    // AddWaypoints also checks the route again, as the editor may have been detached.
    QPointer<CEditorRoute> self(this);
    sheet->Run(mRoute,
               [self](const std::vector<CFeature*>& waypoints)
               {
                   if (self != nullptr)
                       self->AddWaypoints(waypoints);
               });
}

void CEditorRoute::AddWaypoints(const std::vector<CFeature*>& waypoints)
{
    if (mRoute == nullptr)
        return;
    std::vector<CRouteSegment*> segments;
    for (CFeature* feature : waypoints)
        if (auto* waypoint = dynamic_cast<CFeatureWaypoint*>(feature))
            segments.push_back(new CRouteSegment(waypoint));
    // Features that are not waypoints were skipped above; if nothing is left, the route stays
    // unmodified.
    if (segments.empty())
        return;
    mRoute->InsertSegments(segments, kSegmentIndexEnd);
    RevealFeature();
    SetModified();
}

void CEditorRoute::CommandRemove()
{
    const int a = mPointList->GetSelectedRow();
    if (mRoute == nullptr || a < 0 || a >= int(mRoute->GetCount()))
        return;
    mRoute->RemoveSegment(mRoute->GetSegmentAt(a));
    RevealFeature();
    SetModified();
}

void CEditorRoute::CommandMoveUp()
{
    const int a = mPointList->GetSelectedRow();
    if (mRoute == nullptr || a < 0 || a >= int(mRoute->GetCount()))
        return;
    // The second argument names the segment to follow: row 3 goes behind segment 1 and lands at 2,
    // while rows 0 and 1 have no such segment and go to the front.
    mRoute->MoveSegment(a, a < 2 ? kSegmentIndexFront : a - 2);
    // The rows follow the route now, so that the selection names the moved
    // point.
    mModel->ResetModel();
    SelectRow(std::max(a - 1, 0));
    SetModified();
}

void CEditorRoute::CommandMoveDown()
{
    const int a = mPointList->GetSelectedRow();
    const int n = mRoute != nullptr ? int(mRoute->GetCount()) : 0;
    if (a < 0 || a >= n)
        return;
    if (a + 1 < n)
        mRoute->MoveSegment(a, a + 1);
    mModel->ResetModel();
    SelectRow(a + 1 < n ? a + 1 : a);
    SetModified();
}

void CEditorRoute::CommandPrint()
{
    if (mRoute != nullptr)
        (new CPrintRoute(mRoute))->Print(window());
}

void CEditorRoute::CommandReverse()
{
    if (mRoute == nullptr)
        return;
    // Formatting the pattern with two empty names leaves just the text between them. If that is "
    // to ", "Home to Lake" becomes "Lake to Home"; the separator is found regardless of case and
    // copied from the name as it was spelt. A name without it stays as it is.
    NString separator;
    separator.Format(Localised("RouteAtoB"), NString(), NString());
    const NString name = mRoute->GetName();
    const NRange found = separator.IsEmpty() ? NRange(-1, 0) : name.Find(separator, kNStringNoCase);
    if (found.GetLocation() >= 0 && !found.IsEmpty())
    {
        const NString before = name.GetLeft(found.GetLocation());
        const NString after = name.GetString(found.GetNext());
        mRoute->SetName(after + name.GetString(found) + before);
    }
    mRoute->ReverseSegments();
    SetModified();
}

void CEditorRoute::CommandRecalculate()
{
    if (mRoute == nullptr)
        return;
    mRoute->InvalidateSegments();
    SetModified();
}

void CEditorRoute::CommandType()
{
    if (mRoute == nullptr)
        return;
    const auto tag = uint32_t(mTypeMenu->GetSelectedTag(0));
    // Tag 0 is the default for no selection. An unchanged type is ignored, so that it doesn't mark
    // the route as modified.
    if (tag != 0 && tag != mRoute->GetType())
    {
        mRoute->SetType(tag);
        SetModified();
    }
}

// Nested editor ------------------------------------------------------------------------------

void CEditorRoute::CommandEditPoint(NIndex index)
{
    // One nested editor at a time: mNestedEditor stays set until EditPointClosed has finished,
    // closing transition included.
    if (mRoute == nullptr || mNestedEditor != nullptr || index < 0 || index >= mRoute->GetCount())
        return;
    CRoutePoint* point = mRoute->GetRoutePoint(index);
    if (point == nullptr)
        return;
    // Starts from this editor's own context, so the nested editor shares its map view, status bar
    // and host stack. A point with a waypoint edits that waypoint as the feature; a plain point
    // edits the route together with the point's index.
    CEditorContext context = GetContext();
    context.feature = nullptr;
    context.revealOnDisplay = false;
    CFeatureEditor* editor = nullptr;
    if (CFeatureWaypoint* waypoint = point->GetWaypoint())
    {
        editor = new CEditorWaypoint;
        context.feature = waypoint;
    }
    else
    {
        editor = new CEditorRoutePoint;
        context.feature = mRoute;
        context.routePointIndex = index;
    }
    connect(editor, &CFeatureEditor::CloseEditor, this, &CEditorRoute::EditPointClosed);
    // Changes made by the nested editor would otherwise refill this editor and its list at each
    // step. EditPointClosed switches both back on and must run for every nested editor opened
    // here.
    SetListening(false);
    mModel->SetListening(false);
    RemoveAnnotation();

    // Stored before attaching, so that a CloseEditor signal from here on finds the editor and its
    // context.
    mNestedEditor = editor;
    mNestedContext = context;
    CStackedWidget* host = context.hostStack;
    if (host != nullptr)
        host->addWidget(editor);
    editor->AttachEditor(context);
    if (host != nullptr)
    {
        host->SetTransitionKind(kCTransitionSlide);
        host->TransitionToWidget(editor, kCTransitionCover);
    }
    editor->RefreshEditor();
}

void CEditorRoute::EditPointClosed(bool didCancel)
{
    CFeatureEditor* editor = mNestedEditor;
    if (editor == nullptr)
        return;
    // Worked out before the context is reset below. It is true for a plain point only, since a
    // waypoint is a feature of its own and not the route.
    const bool pointEdited = !didCancel && editor->IsModified() && mNestedContext.feature == mRoute;
    QPointer<CStackedWidget> host(mNestedContext.hostStack);
    if (host != nullptr)
        host->TransitionToWidget(this, kCTransitionUncover);
    editor->DetachEditor(mNestedContext);
    // The host may go while the transition runs.
    QPointer<CEditorRoute> self(this);
    // The nested editor has to stay in the stack until the slide is over. User input is held back
    // meanwhile, and waiting for events avoids a busy loop.
    while (host != nullptr && host->IsTransitioning())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    // If this editor was destroyed during the wait, its destructor has deleted the nested editor
    // as well, so neither the members nor the local pointer may be used any more.
    if (self == nullptr)
        return;
    if (host != nullptr)
        host->removeWidget(editor);
    // The editor is still inside its own signal.
    editor->hide();
    editor->deleteLater();
    mNestedEditor = nullptr;
    mNestedContext.Reset();
    SetListening(true);
    mModel->SetListening(true);
    // A point edited and kept is part of the route that Cancel restores.
    if (pointEdited)
        SetModified();
    // Catches up on what was missed while listening was off. The model is reset just when it has a
    // route, that is, once the details page has been opened.
    UpdateFields();
    if (mModel->GetRoute() != nullptr)
        mModel->ResetModel();
    RevealFeature();
    UpdatePointSelection(true);
}
