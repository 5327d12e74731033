/*
 * Shows the features of one query on a map and in a list below it, both fed by the same
 * CFeatureGroup, and hosts at most one feature editor in the list's place. The model fills the
 * group from the query; selection and filter live in the group, so both views agree.
 * CFeatureCommands does the changes, reached by map messages, window commands and two context
 * menus. Opening an editor saves the map position and selection in mEditorContext, and closing
 * runs in two steps, EditorClosed and then FinishEditorClose, that put them back.
 */
#include "CPanelQuery.h"

#include "CAppShell.h"
#include "CBrowserQueryFeatures.h"
#include "CCommandAction.h"
#include "CCommandCentre.h"
#include "CDeviceManager.h"
#include "CEditorLine.h"
#include "CEditorPolygon.h"
#include "CEditorRoute.h"
#include "CEditorRoutePoint.h"
#include "CEditorTrack.h"
#include "CEditorWaypoint.h"
#include "CFeatureCommands.h"
#include "CFeatureEditor.h"
#include "CFeatureGroup.h"
#include "CFeatureLibrary.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CLibrary.h"
#include "CMapView.h"
#include "CMapWidget.h"
#include "CMapWidgetFactory.h"
#include "CModelQueryFeatures.h"
#include "CPropertyAnimation.h"
#include "CQuery.h"
#include "CRTool.h"
#include "CRoutePoint.h"
#include "CSplitter.h"
#include "CStackedWidget.h"
#include "CStatusBarLibrary.h"
#include "CWindow.h"
#include "QtConversions.h"

#include <QStackedWidget>
#include <QTimer>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// The first is answered by this panel itself; the second is looked up in the command centre for
// the browser's menu.
constexpr int32_t kCommandKeepVisible = 1212;
constexpr int32_t kCommandExport = 1003;

// The splitter's panes: the map above, the browser's stack below.
constexpr int kMapPane = 0;
constexpr int kStackPane = 1;

// The map view's create, remove and edit bits, off while an editor is open.
constexpr uint32_t kEditorMapBits = kMapViewCanRoute | kMapViewCanRemove | kMapViewCanEdit;

// Gives the first sort key of SortQueries; a class not named here goes after the other three.
int32_t KindRank(const CQuery* query)
{
    switch (query->GetClass())
    {
    case kLibraryClassContainer:
        return 0;
    case kLibraryClassSimple:
        return 1;
    case kLibraryClassSmart:
        return 2;
    default:
        return 3;
    }
}
} // namespace

// The order of the steps matters: the map and the group exist before the model fills them, and the
// browser sits in its stack before it gets the model. The commands come late because they need the
// map view. The listeners are added last, so no message arrives at a half-built panel.
CPanelQuery::CPanelQuery(QWidget* parent, CQuery* query, CLibraryAccess* library)
    : CLibraryPanel(parent), mLibrary(library != nullptr ? library : CLibrary::Instance()), mQuery(query),
      mGroup(new CFeatureGroup())
{
    mMapWidget = CMapWidgetFactory::Instance()->CreateMapWidget();
    // The features get their views once the map has its saved zoom (the end
    // of SetState) or is first shown, not at the default zoom first.
    mMapWidget->GetMapView()->SetFeatureViewsHeld(true);
    mMapWidget->GetMapView()->SetFeatureGroup(mGroup);

    mModel = new CModelQueryFeatures(mLibrary);
    mModel->setParent(this);
    mModel->SetGroup(mGroup);
    mModel->SetQuery(mQuery);

    mBrowser = new CBrowserQueryFeatures();
    // Nor does the list sort by the header's default order first: it sorts
    // once it has its stored order.
    mSortingHeld = mBrowser->isSortingEnabled();
    mBrowser->setSortingEnabled(false);
    // Placed before it has its rows: a tree view lays out all its rows when
    // it moves to a new parent.
    mStack = new CStackedWidget();
    mStack->addWidget(mBrowser);
    mBrowser->SetModel(mModel);

    mSplitter = new CSplitter(Qt::Vertical, this);
    mSplitter->addWidget(mMapWidget);
    mSplitter->addWidget(mStack);
    // The map cannot be collapsed and takes the extra height. The target index makes the later
    // animated size apply to the lower pane, where the editor appears.
    mSplitter->setCollapsible(kMapPane, false);
    mSplitter->setStretchFactor(kMapPane, 1);
    mSplitter->SetTargetIndex(kStackPane);
    GetLayout()->addWidget(mSplitter);

    // With a library that is not a CFeatureLibrary the cast gives null, and the commands are built
    // without one.
    mCommands =
        std::make_unique<CFeatureCommands>(GetMapView(), mQuery, dynamic_cast<CFeatureLibrary*>(mLibrary));
    mCommands->SetBeep([this] { Beep(); });
    GetMapView()->AddListener(this);
    if (mLibrary != nullptr)
        mLibrary->AddListener(this);
    mBrowser->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mBrowser, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { ShowBrowserContextMenu(position); });

    RestoreDefaultCentre();
}

CPanelQuery::~CPanelQuery()
{
    // The editor goes first, while the map view, the stack and the group that its context points
    // to still exist. Nothing of the saved view is restored, since the panel is going too.
    if (mEditor != nullptr)
    {
        mEditor->DetachEditor(mEditorContext);
        delete mEditor;
    }
    GetMapView()->RemoveListener(this);
    if (mLibrary != nullptr)
        mLibrary->RemoveListener(this);
    mCommands.reset();
    // A panel destroyed while active must still take its map view back from the device manager,
    // which would otherwise keep a pointer to it. In a destructor this call runs this class's own
    // PanelDeactivated.
    if (IsActive())
        PanelDeactivated();
    // The views let go of the model and the group before they go.
    mBrowser->SetModel(nullptr);
    delete mModel;
    mMapWidget->GetMapView()->SetFeatureGroup(nullptr);
    delete mGroup;
}

void CPanelQuery::RestoreDefaultCentre()
{
    GetMapView()->SetCentre(CCoordinate(kPanelQueryDefaultLatitude, kPanelQueryDefaultLongitude));
}

void CPanelQuery::showEvent(QShowEvent* event)
{
    CLibraryPanel::showEvent(event);
    LetGoOfHeldContent();
    if (mRevealContent)
        // Once the layout has given the map its size.
        QTimer::singleShot(0, this, &CPanelQuery::RevealContent);
}

void CPanelQuery::LetGoOfHeldContent()
{
    // Called from both showEvent and SetState, whichever comes first. A second call finds
    // mSortingHeld cleared and leaves the sorting as it is, and a browser that did not sort to
    // begin with is not made to.
    GetMapView()->SetFeatureViewsHeld(false);
    if (mSortingHeld)
    {
        mSortingHeld = false;
        mBrowser->setSortingEnabled(true);
    }
}

void CPanelQuery::RevealContent()
{
    // The timer may fire after the panel was hidden again. The flag then stays set and the next
    // showEvent tries once more.
    if (!mRevealContent || !isVisible())
        return;
    // Cleared before the features are looked at, so an empty group uses up its one chance and
    // later features do not move the map.
    mRevealContent = false;
    const std::vector<CFeature*> features = mGroup->GetFeatures(true);
    if (!features.empty())
        GetMapView()->ShowFeatures(features);
}

void CPanelQuery::SetFilter(const NString& text)
{
    // No filter again over a group with nothing hidden or selected would
    // leave every member where it is: the group, its table and its map are
    // not rebuilt for nothing (each panel activation clears the filter).
    if (text.IsEmpty() && mFilter.IsEmpty() && !mGroup->GetFilter() && !mGroup->HasSelection() &&
        mGroup->GetCount(true) == mGroup->GetCount(false))
        return;
    // An empty text installs an empty filter function instead of one that matches nothing. Going
    // from "lake" to "" therefore passes the test above, because mFilter is still "lake", and
    // shows the whole group again.
    mFilter = text;
    mGroup->SetFilter(text.IsEmpty() ? CFeatureGroupFilter() : FeatureDoesNotMatchText(text));
}

bool CPanelQuery::IsSheetOpen() const
{
    // Either this panel's own flag or a sheet on the window that holds it counts as open. A panel
    // outside a CWindow has just the flag to go by.
    if (mSheetOpen)
        return true;
    auto* owner = qobject_cast<CWindow*>(window());
    return owner != nullptr && owner->HasSheet();
}

CDeviceManager* CPanelQuery::GetDeviceManager() const
{
    return mDeviceManager != nullptr ? mDeviceManager : CDeviceManager::Instance();
}

void CPanelQuery::SetBeep(const std::function<void()>& beep) { mBeep = beep; }

void CPanelQuery::Beep() const
{
    if (mBeep)
        mBeep();
    else
        QApplication::beep();
}

void CPanelQuery::DoMessage(NBroadcastMsg message, void* param)
{
    // param is cast according to the message, so each case must agree with what the sender passes.
    // A null param is ignored in the cases handled here.
    switch (message)
    {
    case kMsgMapViewFeaturesCreated:
        if (param != nullptr)
            mCommands->AddCreatedFeatures(*static_cast<std::vector<CFeature*>*>(param));
        return;
    case kMsgMapViewRemoveRequest:
        // Removal is refused while an editor is open, because the feature being edited could be
        // among those removed.
        if (param != nullptr && !IsEditorOpen())
            mCommands->RemoveFeatures(*static_cast<std::vector<CFeature*>*>(param), false);
        return;
    case kMsgMapViewEditRequest:
        if (param != nullptr)
        {
            const auto& features = *static_cast<std::vector<CFeature*>*>(param);
            // Only one editor fits, so a request for several features opens the first.
            if (!features.empty())
                OpenEditor(features.front());
        }
        return;
    case kMsgMapViewContextMenu:
        if (param != nullptr)
            ShowMapContextMenu(*static_cast<MapContextInfo*>(param));
        return;
    case kMsgLibraryFeaturesRemoved:
        if (param != nullptr && IsEditorOpen())
        {
            // The library frees what it removes once this message is over:
            // an editor of one of them closes now, writing nothing back.
            const auto& removed = *static_cast<const std::vector<CFeature*>*>(param);
            if (std::find(removed.begin(), removed.end(), mEditorContext.feature) != removed.end())
            {
                // The second step is called at once instead of at the end of the transition, since
                // by then the feature would have been freed. It also disconnects itself, so the
                // end of the transition does not run it again.
                EditorClosed(true);
                FinishEditorClose();
            }
        }
        return;
    default:
        CLibraryPanel::DoMessage(message, param);
    }
}

CMapView* CPanelQuery::GetMapView() { return mMapWidget->GetMapView(); }

CFeatureGroup* CPanelQuery::GetMapContent() { return mGroup; }

CFeature* CPanelQuery::GetSelectedFeatures() { return CLibraryPanel::GetSelectedFeatures(); }

void CPanelQuery::PanelActivated(LibraryPanelActivation* activation)
{
    // Kept for OpenEditor, which passes the bar on to the editor; without an activation there is
    // none.
    mStatusBar = activation != nullptr ? activation->statusBar : nullptr;
    CLibraryPanel::PanelActivated(activation);
    GetDeviceManager()->SetMapView(GetMapView());
}

void CPanelQuery::PanelDeactivated()
{
    // The device manager lets go of the map view before the base deactivates, the reverse of the
    // order in PanelActivated.
    GetDeviceManager()->SetMapView(nullptr);
    CLibraryPanel::PanelDeactivated();
}

NDictionary CPanelQuery::GetState()
{
    NDictionary map;
    GetMapView()->SaveState(map);
    NDictionary state;
    state.SetValue(kPanelStateMap, map);
    state.SetValue(kPanelStateBrowser, mBrowser->GetState());
    state.SetValue(kPanelStateSplitter, mSplitter->SaveState());
    return state;
}

NStatus CPanelQuery::SetState(const NDictionary& state)
{
    // Each part is optional. The browser gets its stored order and the map its stored zoom before
    // LetGoOfHeldContent, so rows are sorted and feature views made once, with the final values.
    if (state.HasKey(kPanelStateSplitter))
        mSplitter->RestoreState(state.GetData(kPanelStateSplitter));
    if (state.HasKey(kPanelStateBrowser))
        mBrowser->SetState(state.GetDictionary(kPanelStateBrowser));
    // A restored position wins over showing all the features, so the pending reveal is dropped. If
    // the map cannot restore, it goes to the default centre and the reveal stays as it was.
    if (GetMapView()->RestoreState(state.GetDictionary(kPanelStateMap)))
        mRevealContent = false;
    else
        RestoreDefaultCentre();
    LetGoOfHeldContent();
    return kNoErr;
}

ActionFunctor CPanelQuery::GetCommandAction(CCommandAction* action)
{
    if (action == nullptr)
        return {};
    // An empty functor means not available. It is also the answer for a feature command whose test
    // fails, so such a command still passes on to the base below.
    if (ActionFunctor functor = GetFeatureCommandAction(action))
        return functor;
    if (action->GetCommandID() == kCommandKeepVisible)
    {
        if (IsSheetOpen())
            return {};
        return [this] { GetDeviceManager()->TrackDevice(nullptr); };
    }
    return CLibraryPanel::GetCommandAction(action);
}

// Returns a functor when the command can run now, else an empty one. Most commands are a pair of
// test and action in the table, so a new one needs just another row; creating a waypoint and
// continuing a route are handled apart. The functors hold the plain commands pointer or this panel
// and must not outlive the panel.
ActionFunctor CPanelQuery::GetFeatureCommandAction(CCommandAction* action)
{
    CFeatureCommands* commands = mCommands.get();
    struct Binding
    {
        int32_t id;
        bool (CFeatureCommands::*test)() const;
        void (CFeatureCommands::*run)();
    };
    static const Binding kBindings[] = {
        {CFeatureCommands::kCreateRouteWaypoints, &CFeatureCommands::CanCreateRouteWaypoints,
         &CFeatureCommands::CreateRouteWaypoints},
        {CFeatureCommands::kDuplicateRoute, &CFeatureCommands::CanDuplicateRoute,
         &CFeatureCommands::DuplicateRoute},
        {CFeatureCommands::kConsolidateRoute, &CFeatureCommands::CanConsolidateRoute,
         &CFeatureCommands::ConsolidateRoute},
        {CFeatureCommands::kAddToRoute, &CFeatureCommands::CanAddToRoute, &CFeatureCommands::AddToRoute},
        {CFeatureCommands::kJoinRoutes, &CFeatureCommands::CanJoinRoutes, &CFeatureCommands::JoinRoutes},
        {CFeatureCommands::kCreateTrackRoute, &CFeatureCommands::CanCreateTrackRoute,
         &CFeatureCommands::CreateTrackRoute},
        {CFeatureCommands::kDuplicateTrack, &CFeatureCommands::CanDuplicateTrack,
         &CFeatureCommands::DuplicateTrack},
        {CFeatureCommands::kSplitTrackDays, &CFeatureCommands::CanSplitTrackDays,
         &CFeatureCommands::SplitTrackDays},
        {CFeatureCommands::kSplitTrackSegments, &CFeatureCommands::CanSplitTrackSegments,
         &CFeatureCommands::SplitTrackSegments},
        {CFeatureCommands::kJoinTracks, &CFeatureCommands::CanJoinTracks, &CFeatureCommands::JoinTracks},
    };
    const int32_t id = action->GetCommandID();
    // Foreign IDs leave here before the editor or a sheet matters. For the panel's own commands,
    // either one being open makes them unavailable.
    const bool ours = id == CFeatureCommands::kCreateWaypoint || id == CFeatureCommands::kContinueRoute ||
                      std::any_of(std::begin(kBindings), std::end(kBindings),
                                  [id](const Binding& binding) { return binding.id == id; });
    if (!ours || IsEditorOpen() || IsSheetOpen())
        return {};
    if (id == CFeatureCommands::kCreateWaypoint)
    {
        if (!commands->CanCreateFeatures())
            return {};
        return [this]
        {
            // The functor may be run well after it was handed out, so an editor opened in between
            // is checked for again.
            if (IsEditorOpen())
                return;
            if (CFeatureWaypoint* waypoint = mCommands->CreateWaypoint())
            {
                // Selecting comes before opening, because OpenEditor saves the group's selection.
                // The new waypoint is thus what is selected again when the editor closes.
                SelectInBrowser({waypoint});
                OpenEditor(waypoint);
            }
        };
    }
    if (id == CFeatureCommands::kContinueRoute)
    {
        if (!commands->CanContinueRoute())
            return {};
        return [commands] { commands->ContinueRoute(); };
    }
    for (const Binding& binding : kBindings)
        if (binding.id == id)
        {
            if (!(commands->*binding.test)())
                return {};
            // The test is asked again: the selection may have changed.
            return [commands, binding]
            {
                if ((commands->*binding.test)())
                    (commands->*binding.run)();
            };
        }
    return {};
}

// Gives a new editor without a parent, or null for a class that has none. For a route, a negative
// index means the route as a whole and an index from 0 up means one of its points.
CFeatureEditor* CPanelQuery::CreateEditor(int32_t classCode, NIndex routePointIndex)
{
    switch (classCode)
    {
    case kLibraryClassLine:
        return new CEditorLine();
    case kLibraryClassPolygon:
        return new CEditorPolygon();
    case kLibraryClassRoute:
        if (routePointIndex < 0)
            return new CEditorRoute();
        return new CEditorRoutePoint();
    case kLibraryClassTrack:
        return new CEditorTrack();
    case kLibraryClassWaypoint:
        return new CEditorWaypoint();
    default:
        return nullptr;
    }
}

CFeatureEditor* CPanelQuery::GetEditor() const { return mEditor.data(); }

bool CPanelQuery::IsEditorOpen() const { return !mEditor.isNull(); }

// Beeps and returns null for no feature, for a class without an editor, or while another editor is
// open. Otherwise it records the present view, swaps the editor in for the browser and enlarges
// the lower pane. The editor stays owned by the stack until FinishEditorClose removes it.
CFeatureEditor* CPanelQuery::OpenEditor(CFeature* feature, bool reveal, NIndex routePointIndex)
{
    if (feature == nullptr || IsEditorOpen())
    {
        Beep();
        return nullptr;
    }
    CFeatureEditor* editor = CreateEditor(feature->GetClass(), routePointIndex);
    if (editor == nullptr)
    {
        Beep();
        return nullptr;
    }
    CMapView* mapView = GetMapView();
    // The context is filled before anything on the map or in the stack changes, since EditorClosed
    // goes back to just these values.
    mEditorContext.Reset();
    mEditorContext.mapView = mapView;
    // A library status bar goes through SetStatusBar; any other bar, or none, is stored as a plain
    // pointer.
    if (auto* bar = dynamic_cast<CStatusBarLibrary*>(mStatusBar))
        mEditorContext.SetStatusBar(bar);
    else
        mEditorContext.statusBar = mStatusBar;
    mEditorContext.feature = feature;
    mEditorContext.routePointIndex = routePointIndex;
    mEditorContext.revealOnDisplay = reveal;
    mEditorContext.savedZoom = mapView->GetZoom();
    mEditorContext.savedCentre = mapView->GetCentre();
    mEditorContext.savedSelection = mGroup->GetSelection();
    mEditorContext.hostStack = mStack;
    mEditorContext.savedTransition = mStack->GetTransitionKind();

    mEditor = editor;
    // Just the bits that were on are remembered. If the map allowed editing but not removing,
    // closing the editor turns editing back on and leaves removing off.
    mMapBitsCleared = mapView->GetAttributes() & kEditorMapBits;
    mapView->SetAttributes(0, kEditorMapBits);
    SetEditorOpen(true);

    mStack->addWidget(editor);
    editor->AttachEditor(mEditorContext);
    connect(editor, &CFeatureEditor::CloseEditor, this, &CPanelQuery::EditorClosed);
    mStack->TransitionToWidget(editor, kCTransitionCover);

    // The target starts at the present height, so the animation grows from what is on screen
    // instead of jumping.
    mSplitter->SetTargetSize(float(mStack->height()));
    QPointer<CFeatureEditor> guard(editor);
    CPropertyAnimation* animation =
        mSplitter->AnimateTargetSize(kPanelQueryEditorHeight, kPanelQueryEditorSeconds);
    // The editor is refreshed once the pane has its final height: after the animation, or right
    // away when there is none. The guard covers an editor deleted in the meantime.
    auto refresh = [guard]
    {
        if (guard != nullptr)
            guard->RefreshEditor();
    };
    if (animation != nullptr)
        connect(animation, &QAbstractAnimation::finished, editor, refresh);
    else
        refresh();
    return editor;
}

// First step of closing: the selection and the view return while the editor slides away. mEditor
// stays set until the second step, so IsEditorOpen is still true during the transition and no
// other editor can open.
void CPanelQuery::EditorClosed(bool didCancel)
{
    if (mEditor == nullptr)
        return;
    // A cancelled edit has changed nothing for the list, so the rebuild is left out.
    if (!didCancel)
        mModel->Rebuild();
    // Only features still shown take their selection back.
    std::vector<CFeature*> selection;
    for (CFeature* feature : mEditorContext.savedSelection)
        if (mGroup->IsMember(feature))
            selection.push_back(feature);
    mGroup->SetSelection(selection);
    CMapView* mapView = GetMapView();
    mapView->SetCentre(mEditorContext.savedCentre);
    mapView->SetZoom(mEditorContext.savedZoom);

    // Connected before the transition starts, so a transition that ends at once is not missed. The
    // unique connection keeps a second close during the transition from running the slot twice.
    connect(mStack, &CStackedWidget::FinishedTransition, this, &CPanelQuery::FinishEditorClose,
            Qt::UniqueConnection);
    mStack->TransitionToWidget(mBrowser, kCTransitionUncover);
}

void CPanelQuery::FinishEditorClose()
{
    // The stack sends the same signal when an editor is brought in, so the slot must not stay
    // connected after this close.
    disconnect(mStack, &CStackedWidget::FinishedTransition, this, &CPanelQuery::FinishEditorClose);
    QPointer<CFeatureEditor> editor = mEditor;
    // Cleared first, so that whatever the detaching sets off already finds no editor open. The
    // local pointer carries the editor through the rest.
    mEditor = nullptr;
    if (editor != nullptr)
    {
        editor->DetachEditor(mEditorContext);
        mStack->removeWidget(editor);
        // Deletion waits for the event loop, because a signal from the editor itself may have led
        // here.
        editor->deleteLater();
        // Handing the map its group back shows the whole group: the map
        // returns to where it was once more.
        GetMapView()->SetCentre(mEditorContext.savedCentre);
        GetMapView()->SetZoom(mEditorContext.savedZoom);
    }
    mEditorContext.Reset();
    // Turns the remembered bits back on. They are then set to 0, so another call would add
    // nothing.
    GetMapView()->SetAttributes(mMapBitsCleared);
    mMapBitsCleared = 0;
    SetEditorOpen(false);
}

void CPanelQuery::SelectInBrowser(const std::vector<CFeature*>& features)
{
    // The model follows the library's additions; the browser's selection
    // follows the group's.
    mModel->Rebuild();
    // The model has to be rebuilt first: a feature just added gets its row there, and without it
    // the lookup below would find no index to scroll to.
    mGroup->SetSelection(features);
    if (!features.empty())
    {
        const QModelIndex index = mModel->GetIndexOfFeature(features.front());
        if (index.isValid())
            mBrowser->scrollTo(index);
    }
}

void CPanelQuery::RenameInBrowser(CFeature* feature)
{
    SelectInBrowser({feature});
    const QModelIndex index = mModel->GetIndexOfFeature(feature);
    // A feature without a row in the model has no valid index, and then no name field opens.
    if (index.isValid())
        mBrowser->edit(index);
}

// Builds the menu as plain data, apart from showing it. The entries depend on the selection:
// creating a waypoint is offered with none, the route and track entries need a single feature of
// that kind, and removal works on several. An open editor gives an empty list and so no menu.
std::vector<PanelMenuItem> CPanelQuery::GetMapContextItems(const MapContextInfo& info)
{
    std::vector<PanelMenuItem> items;
    if (IsEditorOpen())
        return items;
    CFeatureCommands* commands = mCommands.get();
    const CCoordinate coordinate = info.coordinate;
    // The one hit code is read in two ways: itemIndex serves inserting and splitting, pointIndex
    // serves removing or editing an existing route point.
    const NIndex itemIndex = CMapView::GetHitIndex(info.item);
    const NIndex pointIndex = CMapView::GetHitFlaggedIndex(info.item);
    const std::vector<CFeature*> selection = info.selection;
    // Becomes -1 for no feature or more than one, which skips the parts meant for a single route,
    // waypoint or track.
    const int32_t kind = selection.size() == 1 ? selection.front()->GetClass() : -1;
    // A disabled entry is still listed, but with an empty action, so it has nothing to run even if
    // triggered.
    auto add = [&items](const char* key, bool enabled, ActionFunctor action) {
        items.push_back({NString(key), enabled, enabled ? std::move(action) : ActionFunctor()});
    };
    // Each action asks its test again when it runs.
    auto guarded = [commands](std::function<bool()> test, std::function<void()> run) -> ActionFunctor
    {
        return [test, run]
        {
            if (test())
                run();
        };
    };

    add("MenuToolCreateWaypoint", commands->CanCreateFeatures(),
        guarded([commands] { return commands->CanCreateFeatures(); },
                [commands, coordinate] { commands->CreateWaypoint(coordinate); }));
    if (kind == kLibraryClassRoute || kind == kLibraryClassWaypoint)
    {
        if (kind == kLibraryClassRoute)
        {
            add("MenuToolContinueRoute", commands->CanContinueRoute(),
                guarded([commands] { return commands->CanContinueRoute(); },
                        [commands, coordinate] { commands->ContinueRoute(coordinate); }));
            // Runs twice, first for a bare route point and then for one with a waypoint. The test
            // is the same, so both entries are enabled or disabled together.
            for (bool withWaypoint : {false, true})
                add(withWaypoint ? "MenuToolInsertWaypoint" : "MenuToolInsertRoutePoint",
                    commands->CanInsertRoutePoint(itemIndex),
                    guarded([commands, itemIndex] { return commands->CanInsertRoutePoint(itemIndex); },
                            [commands, itemIndex, coordinate, withWaypoint]
                            { commands->InsertRoutePoint(itemIndex, coordinate, withWaypoint); }));
        }
        // Splitting is offered for a selected waypoint as well as a route; the entries around it
        // need the route itself.
        add("MenuToolSplitRoute", commands->CanSplitRoute(itemIndex),
            guarded([commands, itemIndex] { return commands->CanSplitRoute(itemIndex); },
                    [commands, itemIndex, coordinate] { commands->SplitRoute(itemIndex, coordinate); }));
        if (kind == kLibraryClassRoute)
        {
            add("MenuToolRemoveRoutePoint", commands->CanRemoveRoutePoint(pointIndex),
                guarded([commands, pointIndex] { return commands->CanRemoveRoutePoint(pointIndex); },
                        [commands, pointIndex] { commands->RemoveRoutePoint(pointIndex); }));
            CFeature* route = selection.front();
            add("MenuToolEditRoutePoint", commands->CanEditRoutePoint(pointIndex),
                guarded([commands, pointIndex] { return commands->CanEditRoutePoint(pointIndex); },
                        [this, route, pointIndex] { OpenEditor(route, true, pointIndex); }));
        }
    }
    if (kind == kLibraryClassTrack)
        add("MenuToolSplitTrack", commands->CanSplitTrack(itemIndex),
            guarded([commands, itemIndex] { return commands->CanSplitTrack(itemIndex); },
                    [commands, itemIndex] { commands->SplitTrack(itemIndex); }));
    if (selection.empty())
        return items;

    // The features are looked up again when chosen: one deleted meanwhile
    // is left out.
    std::vector<int64_t> ids = GetObjectIds(selection);
    // Keeps IDs instead of pointers, since a pointer to a deleted feature would dangle. The result
    // can be shorter than the selection or empty, which is why renaming and editing test it before
    // taking the first.
    auto current = [this, ids]
    {
        std::vector<CFeature*> still;
        for (CFeature* feature : mGroup->GetFeatures(false))
            if (std::find(ids.begin(), ids.end(), feature->GetId()) != ids.end())
                still.push_back(feature);
        return still;
    };
    // Follows the map's own bits, so a map that does not allow removing or editing shows these
    // entries greyed out.
    const bool canRemove = GetMapView()->IsSet(kMapViewCanRemove);
    if (commands->HasSimpleQuery())
        add("MapFeatureRemovePlace", canRemove,
            [commands, current] { commands->RemoveFeatures(current(), false); });
    add("MapFeatureRemoveLibrary", canRemove,
        [commands, current] { commands->RemoveFeatures(current(), true); });
    if (selection.size() == 1)
    {
        const bool canEdit = GetMapView()->IsSet(kMapViewCanEdit);
        add("MapFeatureRename", canEdit,
            [this, current]
            {
                const std::vector<CFeature*> still = current();
                if (!still.empty())
                    RenameInBrowser(still.front());
            });
        add("MapFeatureEdit", canEdit,
            [this, current]
            {
                const std::vector<CFeature*> still = current();
                if (!still.empty())
                    OpenEditor(still.front());
            });
    }
    return items;
}

// The counterpart of GetMapContextItems for the list. It has no position to work with, so it
// offers the commands that act on the selection alone and asks GetFeatureCommandAction whether
// each is available.
std::vector<PanelMenuItem> CPanelQuery::GetBrowserContextItems()
{
    std::vector<PanelMenuItem> items;
    if (IsEditorOpen())
        return items;
    CFeatureCommands* commands = mCommands.get();
    const std::vector<CFeature*> selection = mGroup->GetSelection();
    const std::vector<int64_t> ids = GetObjectIds(selection);
    auto current = [this, ids]
    {
        std::vector<CFeature*> still;
        for (CFeature* feature : mGroup->GetFeatures(false))
            if (std::find(ids.begin(), ids.end(), feature->GetId()) != ids.end())
                still.push_back(feature);
        return still;
    };
    auto command = [&items, this](const char* key, int32_t id)
    {
        // This temporary action only carries the ID. The functor that comes back captures the
        // commands and its table row, not the action, so it can be kept after this local is gone.
        CCommandAction action(id, nullptr);
        ActionFunctor functor = GetFeatureCommandAction(&action);
        const bool enabled = bool(functor);
        items.push_back({NString(key), enabled, functor});
    };
    // Export is the library window's command over this panel's selection.
    CCommandCentre* centre = CCommandCentre::Get();
    // Enabled here only with a selection and while the command centre has the command enabled. The
    // action is looked up and tested again on the click, as it may have changed while the menu was
    // open.
    const bool canExport = !selection.empty() && centre->IsActionEnabled(kCommandExport);
    items.push_back({NString("MenuFileExport"), canExport,
                     canExport ? ActionFunctor(
                                     [centre]
                                     {
                                         if (CCommandAction* exporter = centre->GetAction(kCommandExport))
                                             if (exporter->isEnabled())
                                                 exporter->trigger();
                                     })
                               : ActionFunctor()});
    command("MenuToolCreateRouteWaypoints", CFeatureCommands::kCreateRouteWaypoints);
    command("MenuToolAddToRoute", CFeatureCommands::kAddToRoute);
    command("MenuToolJoinRoutes", CFeatureCommands::kJoinRoutes);
    command("MenuToolJoinTracks", CFeatureCommands::kJoinTracks);
    // Removal depends on the selection here and not on the map's bits, unlike in the map's menu.
    const bool any = !selection.empty();
    if (commands->HasSimpleQuery())
        items.push_back(
            {NString("MapFeatureRemovePlace"), any,
             any ? ActionFunctor([commands, current] { commands->RemoveFeatures(current(), false); })
                 : ActionFunctor()});
    items.push_back({NString("MapFeatureRemoveLibrary"), any,
                     any ? ActionFunctor([commands, current] { commands->RemoveFeatures(current(), true); })
                         : ActionFunctor()});
    return items;
}

void CPanelQuery::ShowMenu(const std::vector<PanelMenuItem>& items, const QPoint& globalPosition)
{
    if (items.empty())
        return;
    QMenu menu(this);
    for (const PanelMenuItem& item : items)
    {
        // The item's key is turned into its localised text only at this point, so the lists built
        // above stay independent of the language.
        QAction* entry = menu.addAction(ToQString(CAppShell::GetString(item.key.GetUTF8())));
        entry->setEnabled(item.enabled);
        if (item.enabled && item.action)
            connect(entry, &QAction::triggered, this, item.action);
    }
    // Blocks in its own event loop until the menu closes. Messages still arrive meanwhile and can
    // change the library, which is why the actions check again when they run.
    menu.exec(globalPosition);
}

void CPanelQuery::ShowMapContextMenu(const MapContextInfo& info)
{
    // The menu opens where the mouse is now; info serves just to choose the entries.
    ShowMenu(GetMapContextItems(info), QCursor::pos());
}

void CPanelQuery::ShowBrowserContextMenu(const QPoint& position)
{
    // A scrolling view reports the position relative to its viewport, so that is the widget to map
    // from; mapping from the browser would be off by the height of its header.
    ShowMenu(GetBrowserContextItems(), mBrowser->viewport()->mapToGlobal(position));
}

void SortQueries(std::vector<CQuery*>& queries)
{
    // The kind decides before the name: a container called "Z" has rank 0 and comes before a smart
    // query called "A" with rank 2. Queries that tie on both keep the order they had.
    std::stable_sort(queries.begin(), queries.end(),
                     [](const CQuery* a, const CQuery* b)
                     {
                         const int32_t rankA = KindRank(a), rankB = KindRank(b);
                         if (rankA != rankB)
                             return rankA < rankB;
                         return a->GetName().CompareCharacters(b->GetName(),
                                                               kNStringNoCase | kNStringNumeric) < 0;
                     });
}
