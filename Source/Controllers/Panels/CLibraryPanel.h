// The base of the library window's panels: a widget with an optional map view
// that answers the window's map commands, shows the position under the mouse
// in the status bar while active, and offers the current view to a web map
// site, to the installed globe viewer and to the clipboard.
#pragma once

#include "ActionFunctor.h"
#include "CCoordinate.h"
#include "CElevationSampler.h"
#include "CWidget.h"
#include "NBroadcaster.h"
#include "NDictionary.h"
#include "NListener.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class CCommandAction;
class CFeature;
class CFeatureGroup;
#include "CLabel.h"
class CMapView;
class CStatusBar;
class QTemporaryFile;
class QVBoxLayout;

// What the window hands a panel when it becomes current.
struct LibraryPanelActivation
{
    CStatusBar* statusBar = nullptr;
    int32_t zoom = 0;
    CCoordinate centre;
};

// The preferences naming the web map site and the globe viewer program.
inline constexpr const char* kWebMapPreference = "WebMap";

class CLibraryPanel : public CWidget, public NBroadcaster, public NListener
{
    Q_OBJECT

public:
    // Starts a program with arguments (never through a shell): true when it
    // started.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;

    explicit CLibraryPanel(QWidget* parent = nullptr);
    ~CLibraryPanel() override;

    QVBoxLayout* GetLayout() const { return mLayout; }
    bool IsActive() const { return mActive; }
    void SetEditorOpen(bool open) { mEditorOpen = open; }
    CLabel* GetHoverLabel() const { return mHoverLabel.data(); }

    // 'mhov' of the map view sets the hover text.
    void DoMessage(NBroadcastMsg message, void* param) override;

    // The viewing range of the globe viewer at a zoom: 49,000,000 >> zoom.
    static int32_t GetGlobeRange(int32_t zoom);
    // The globe viewer's KML text for a view.
    static NString MakeGlobeKML(const CCoordinate& centre, int32_t zoom);
    // Writes the KML to a new private temporary file with a random name and
    // hands it to the viewer named by the preference, else to the desktop's
    // opener; false when neither started. The file stays while the panel
    // lives (the viewer reads it after it started).
    bool OpenInGlobeViewer(const NString& kml);

    // The program starter; the default starts a detached process. An empty
    // one restores the default.
    static void SetLauncher(const Launcher& launcher);

public slots:
    // The panel's map view; none in the base.
    virtual CMapView* GetMapView();
    // The content shown on the map: the map view's feature group.
    virtual CFeatureGroup* GetMapContent();
    // The navigation target: while some location device's beacon has a
    // position, the first route or waypoint of the map content's selection.
    virtual CFeature* GetSelectedFeatures();
    virtual void PanelActivated(LibraryPanelActivation* activation);
    virtual void PanelDeactivated();
    virtual NDictionary GetState();
    virtual NStatus SetState(const NDictionary& state);
    virtual ActionFunctor GetCommandAction(CCommandAction* action);

private:
    bool CanUseMap();
    void ShowOnWebSite();
    void ShowInGlobeViewer();
    void CopyLocationLink();
    void UpdateHover(const CCoordinate* coordinate);

    CElevationSampler mSampler;
    CCoordinate mHoverCoordinate;
    bool mActive = false;
    bool mEditorOpen = false;
    QPointer<CLabel> mHoverLabel;
    QVBoxLayout* mLayout;
    LibraryPanelActivation mActivation;
    std::vector<std::unique_ptr<QTemporaryFile>> mGlobeFiles;
};
