/*
 * Connects a panel's map view to commands, the status bar and outside programs. GetMapView returns
 * null here, and the code that uses the view tests for that first. GetCommandAction answers with a
 * functor to run or an empty one when the command is unavailable, and functors that act on the
 * view fetch it again when they run. PanelActivated has to come before any hover text, since it
 * creates the label and starts listening to the view; PanelDeactivated gives the status bar back.
 */
#include "CLibraryPanel.h"

#include "CAppShell.h"
#include "CDesktopIntegration.h"
#include "CCommandAction.h"
#include "CCommandCentre.h"
#include "CEncoderURL.h"
#include "CFeature.h"
#include "CFeatureGroup.h"
#include "CLabel.h"
#include "CLocationBeacon.h"
#include "CLocationDevice.h"
#include "CLocationServer.h"
#include "CMapState.h"
#include "CMapView.h"
#include "CStatusBar.h"
#include "CUnitConverter.h"
#include "CWindow.h"
#include "NPreferences.h"
#include "QtConversions.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QTemporaryFile>
#include <QUrl>
#include <QVBoxLayout>

namespace
{
// Command ids.
constexpr int32_t kCommandPrintMap = 1007;
constexpr int32_t kCommandCopyLocation = 1102;
constexpr int32_t kCommandAerialMap = 1204;
constexpr int32_t kCommandShowOnWeb = 1205;
constexpr int32_t kCommandShowInGlobe = 1206;
constexpr int32_t kCommandZoomIn = 1207;
constexpr int32_t kCommandZoomOut = 1208;
constexpr int32_t kCommandFirstTool = 1400;

// Tool commands 1400 to 1405, in order.
constexpr int32_t kToolOfCommand[] = {kMapToolMove,  kMapToolSelect,   kMapToolZoom,
                                      kMapToolRuler, kMapToolWaypoint, kMapToolRoute};

constexpr uint32_t kDefaultWebMap = 'osma';

bool StartDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

// One launcher for all panels, created on first use and replaced through the returned reference.
CLibraryPanel::Launcher& GetLauncher()
{
    static CLibraryPanel::Launcher sLauncher = StartDetached;
    return sLauncher;
}

bool HasLivePosition()
{
    for (CLocationDevice* device : GetLocationServer()->GetDevices())
        for (CLocationBeacon* beacon : device->GetBeacons())
            if (beacon->IsValid())
                return true;
    return false;
}
} // namespace

CLibraryPanel::CLibraryPanel(QWidget* parent) : CWidget(parent), mLayout(new QVBoxLayout(this))
{
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->setSpacing(0);
}

CLibraryPanel::~CLibraryPanel()
{
    // In a destructor this call reaches the version of this class, not one from a subclass.
    if (mActive)
        PanelDeactivated();
    // The label is a child of the status bar, which may have destroyed it already; the guarded
    // pointer is then null and the delete does nothing.
    delete mHoverLabel.data();
}

void CLibraryPanel::SetLauncher(const Launcher& launcher)
{
    GetLauncher() = launcher ? launcher : StartDetached;
}

CMapView* CLibraryPanel::GetMapView() { return nullptr; }

CFeatureGroup* CLibraryPanel::GetMapContent()
{
    CMapView* view = GetMapView();
    return view != nullptr ? view->GetFeatureGroup() : nullptr;
}

// Returns one feature at most: the first route or waypoint in the selection, and only while some
// location beacon is valid. Otherwise null.
CFeature* CLibraryPanel::GetSelectedFeatures()
{
    CFeatureGroup* content = GetMapContent();
    if (content == nullptr || !HasLivePosition())
        return nullptr;
    for (CFeature* feature : content->GetSelection())
        if (feature->GetClass() == kLibraryClassRoute || feature->GetClass() == kLibraryClassWaypoint)
            return feature;
    return nullptr;
}

void CLibraryPanel::PanelActivated(LibraryPanelActivation* activation)
{
    // A null activation counts as an empty one: the panel becomes active without a status bar.
    mActivation = activation != nullptr ? *activation : LibraryPanelActivation();
    CStatusBar* bar = mActivation.statusBar;
    if (bar != nullptr)
    {
        if (mHoverLabel == nullptr)
            mHoverLabel = new CLabel(bar);
        // Takes the right side only when it is free; a widget already there stays.
        if (bar->GetRightWidget() == nullptr)
            bar->SetRightWidget(mHoverLabel);
    }
    if (CMapView* view = GetMapView())
    {
        if (auto* window = qobject_cast<CWindow*>(this->window()))
            view->SetUndoManager(window);
        // PanelDeactivated does not remove the listener, so this test keeps the next activation
        // from adding it twice.
        if (!IsListeningTo(view))
            view->AddListener(this);
    }
    mActive = true;
}

void CLibraryPanel::PanelDeactivated()
{
    CStatusBar* bar = mActivation.statusBar;
    if (bar != nullptr)
    {
        bar->SetText(NString());
        // Clears the right side only if it still holds this panel's label. The label is hidden,
        // not deleted, so PanelActivated can use it again.
        if (mHoverLabel != nullptr && bar->GetRightWidget() == mHoverLabel)
        {
            bar->SetRightWidget(nullptr);
            mHoverLabel->hide();
        }
    }
    mActivation = LibraryPanelActivation();
    mActive = false;
    NPreferences::Get()->Flush();
}

NDictionary CLibraryPanel::GetState() { return NDictionary(); }

NStatus CLibraryPanel::SetState(const NDictionary&) { return kNoErr; }

// An open editor blocks copying the location, the web map, the globe and the aerial switch. Zoom
// and tool commands do not ask this.
bool CLibraryPanel::CanUseMap() { return GetMapView() != nullptr && !mEditorOpen; }

ActionFunctor CLibraryPanel::GetCommandAction(CCommandAction* action)
{
    if (action == nullptr)
        return {};
    const int32_t command = action->GetCommandID();
    CMapView* view = GetMapView();
    switch (command)
    {
    case kCommandPrintMap:
        // Printing belongs to the application's print job; not offered here.
        return {};
    case kCommandCopyLocation:
        return CanUseMap() ? ActionFunctor([this] { CopyLocationLink(); }) : ActionFunctor();
    case kCommandShowOnWeb:
        return CanUseMap() ? ActionFunctor([this] { ShowOnWebSite(); }) : ActionFunctor();
    case kCommandShowInGlobe:
        return CanUseMap() ? ActionFunctor([this] { ShowInGlobeViewer(); }) : ActionFunctor();
    case kCommandAerialMap:
        // Set before the availability test, so the check mark is right even while the command is
        // disabled.
        action->SetChecked(CMapState::Instance()->IsAerialEnabled());
        if (!CanUseMap())
            return {};
        return [] { CMapState::Instance()->SetAerialEnabled(!CMapState::Instance()->IsAerialEnabled()); };
    case kCommandZoomIn:
    case kCommandZoomOut:
    {
        const uint32_t flag = command == kCommandZoomIn ? kMapViewCanZoomIn : kMapViewCanZoomOut;
        if (view == nullptr || !view->HasFlag(flag))
            return {};
        // Captures the command and flag but not the view, which may have changed or gone by the
        // time the functor runs.
        return [this, command, flag]
        {
            CMapView* current = GetMapView();
            if (current == nullptr)
                return;
            if (command == kCommandZoomIn)
                current->ZoomIn();
            else
                current->ZoomOut();
            // Once this step has used up the zoom range the flag is gone, and the actions are
            // refreshed so that the command becomes unavailable.
            if (!current->HasFlag(flag))
                CCommandCentre::Get()->UpdateActions();
        };
    }
    default:
        break;
    }
    // The 6 is the length of kToolOfCommand and must change with it. Command 1402 gives index 2,
    // kMapToolZoom.
    if (command >= kCommandFirstTool && command < kCommandFirstTool + 6 && view != nullptr)
    {
        const int32_t tool = kToolOfCommand[command - kCommandFirstTool];
        if (!view->IsToolEnabled(tool))
            return {};
        action->SetChecked(view->GetTool() == tool);
        return [this, tool]
        {
            if (CMapView* current = GetMapView())
                current->SetTool(tool);
        };
    }
    return {};
}

// Each zoom level halves the range: 49000000 at 0, 24500000 at 1, 47851 at 10. The bounds keep the
// shift valid; levels outside them give 0, as do those from 26 up, where the shift leaves nothing.
int32_t CLibraryPanel::GetGlobeRange(int32_t zoom) { return zoom >= 0 && zoom < 31 ? 49000000 >> zoom : 0; }

NString CLibraryPanel::MakeGlobeKML(const CCoordinate& centre, int32_t zoom)
{
    NString text;
    // The string resource must take latitude, longitude and the integer range in this order.
    text.Format(CAppShell::GetString("KMLGoogleEarth"), centre.GetLatitude(), centre.GetLongitude(),
                GetGlobeRange(zoom));
    return text;
}

bool CLibraryPanel::OpenInGlobeViewer(const NString& kml)
{
    // A private file (owner only) with a random name: nobody else can make
    // or swap it in the shared temporary folder.
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/Tarnwick-XXXXXX.kml");
    if (!file->open())
        return false;
    const std::string utf8 = kml.GetUTF8();
    // A short write or failed flush, as on a full disk, counts as failure. Returning destroys the
    // QTemporaryFile, which removes the file.
    if (file->write(utf8.data(), qint64(utf8.size())) != qint64(utf8.size()) || !file->flush())
        return false;
    file->close();
    // The globe program the desktop integration finds, else the desktop's
    // opener for KML files.
    const QString viewer = CDesktopIntegration::FindEarthViewer();
    const QString program = viewer.isEmpty() ? QStringLiteral("xdg-open") : viewer;
    if (!GetLauncher()(program, {file->fileName()}))
        return false;
    // Destroying the object would delete the file, perhaps before the detached viewer has read it,
    // so it is kept in mGlobeFiles.
    mGlobeFiles.push_back(std::move(file));
    return true;
}

void CLibraryPanel::ShowInGlobeViewer()
{
    CMapView* view = GetMapView();
    if (view == nullptr)
        return;
    // When no file could be written or no program started, a web page opens instead.
    if (!OpenInGlobeViewer(MakeGlobeKML(view->GetCentre(), view->GetZoom())))
        QDesktopServices::openUrl(QUrl(ToQString(CAppShell::GetString("URLGoogleEarth"))));
}

void CLibraryPanel::ShowOnWebSite()
{
    CMapView* view = GetMapView();
    if (view == nullptr)
        return;
    MapSiteLocation location;
    location.coordinate = view->GetCentre();
    location.zoom = float(view->GetZoom());
    uint32_t site = uint32_t(NPreferences::Get()->GetValueInt64(kWebMapPreference));
    NString link = CEncoderURL::MakeURL(site, location);
    // A stored site for which MakeURL gives no link falls back to the default web map.
    if (link.IsEmpty())
        link = CEncoderURL::MakeURL(kDefaultWebMap, location);
    QDesktopServices::openUrl(QUrl(ToQString(link)));
}

void CLibraryPanel::CopyLocationLink()
{
    CMapView* view = GetMapView();
    if (view == nullptr)
        return;
    NString link;
    link.Format(CAppShell::GetString("URLShowLocation"), view->GetCentre().GetLatitude(),
                view->GetCentre().GetLongitude(), view->GetZoom());
    QApplication::clipboard()->setText(ToQString(link));
}

void CLibraryPanel::UpdateHover(const CCoordinate* coordinate)
{
    if (mHoverLabel == nullptr)
        return;
    if (coordinate == nullptr || !coordinate->IsSet())
    {
        mHoverLabel->SetText(NString());
        return;
    }
    const CUnitConverter* units = CUnitConverter::GetShared();
    // The sampler supplies only the altitude; the position shown is the coordinate as it came.
    const CCoordinate sampled = mSampler.SampleAt(*coordinate);
    NString text;
    text.Format(CAppShell::GetString("StatusHoverPosition"), units->FormatCoordinate(*coordinate),
                units->FormatAltitude(sampled.GetAltitude()));
    mHoverLabel->SetText(text);
}

void CLibraryPanel::DoMessage(NBroadcastMsg message, void* param)
{
    // Only the hover message carries a coordinate, so the cast must stay behind this test. A null
    // param is allowed and clears the label.
    if (message == kMsgMapViewHover)
        UpdateHover(static_cast<const CCoordinate*>(param));
}
