// The map model behind one map widget: the scene it draws into, the renderer
// built on it, the map packs shown, the zoom level and centre, the tool type,
// the option bits, the shown feature group, the location beacons and the
// annotations. Every change goes to its listeners as an 'Mc..' message (and
// 'mtoo' for the tool); the tools' requests go out as 'mfrm', 'mfed' and
// 'mctx'. Lives on the main thread.
#pragma once

#include "CCoordinate.h"
#include "CCoordinateRect.h"
#include "CFeatureGroup.h"
#include "CImage.h"
#include "CLocationBeacon.h"
#include "MapContextInfo.h"
#include "NAttributes.h"
#include "NBroadcaster.h"
#include "NDictionary.h"
#include "NListener.h"
#include "NPoint.h"
#include "NRectangle.h"
#include "NUndoSource.h"

#include <cstdint>
#include <vector>

class CFeature;
class CMapAnnotation;
class CMapPack;
class CMapRenderer;
class CScene;
class CTileServer;

// Messages, with the map view as argument unless stated.
inline constexpr NBroadcastMsg kMsgMapViewMaps = 'Mcmp';
inline constexpr NBroadcastMsg kMsgMapViewVisible = 'Mcvi';
inline constexpr NBroadcastMsg kMsgMapViewZoom = 'Mczo';
inline constexpr NBroadcastMsg kMsgMapViewBounds = 'Mcbn';
inline constexpr NBroadcastMsg kMsgMapViewAttributes = 'Mcat';
inline constexpr NBroadcastMsg kMsgMapViewFeatures = 'Mcft';
inline constexpr NBroadcastMsg kMsgMapViewSelection = 'Mcsl';
inline constexpr NBroadcastMsg kMsgMapViewBeacons = 'Mcbc';
inline constexpr NBroadcastMsg kMsgMapViewAnnotations = 'Mcan';
inline constexpr NBroadcastMsg kMsgMapViewTool = 'mtoo';          // the pointer given to SetTool
inline constexpr NBroadcastMsg kMsgMapViewRemoveRequest = 'mfrm'; // std::vector<CFeature*>
inline constexpr NBroadcastMsg kMsgMapViewEditRequest = 'mfed';   // std::vector<CFeature*>
inline constexpr NBroadcastMsg kMsgMapViewContextMenu = 'mctx';   // MapContextInfo
inline constexpr NBroadcastMsg kMsgMapViewHover = 'mhov';

// Option bits.
inline constexpr NBitfield kMapViewCanPan = 1;
inline constexpr NBitfield kMapViewCanZoom = 2;
inline constexpr NBitfield kMapViewCanSelect = 4;
inline constexpr NBitfield kMapViewCanDrag = 8;
inline constexpr NBitfield kMapViewCanRoute = 16;
inline constexpr NBitfield kMapViewCanRemove = 32;
inline constexpr NBitfield kMapViewCanEdit = 64;
inline constexpr NBitfield kMapViewShowScale = 256;
inline constexpr NBitfield kMapViewShowCredits = 512;
inline constexpr NBitfield kMapViewSendHover = 1024;
inline constexpr NBitfield kMapViewDefaultOptions = 0x77F;

// Zoom capability bits (GetFlags).
inline constexpr uint32_t kMapViewCanZoomIn = 1;
inline constexpr uint32_t kMapViewCanZoomOut = 2;

// Zoom levels.
inline constexpr int32_t kMapViewMinZoom = 0;
inline constexpr int32_t kMapViewMaxZoom = 18;
inline constexpr int32_t kMapViewDetailZoom = 15;

// Saved-state keys.
inline constexpr const char* kMapViewStateZoom = "Zoom";
inline constexpr const char* kMapViewStateCentre = "Centre";

// Tool types.
inline constexpr int32_t kMapToolPlain = 0;
inline constexpr int32_t kMapToolMove = 1;
inline constexpr int32_t kMapToolSelect = 2;
inline constexpr int32_t kMapToolRoute = 3;
inline constexpr int32_t kMapToolRuler = 4;
inline constexpr int32_t kMapToolWaypoint = 5;
inline constexpr int32_t kMapToolZoom = 6;

class CMapView : public NAttributes, public NUndoSource, public NBroadcaster, public NListener
{
public:
    CMapView();
    CMapView(const CMapView&) = delete;
    CMapView& operator=(const CMapView&) = delete;
    ~CMapView() override;

    // Scene and renderer --------------------------------------------------------
    // Deletes the renderer (which sends 'rdrm'), stores the scene and, for a
    // scene, builds a new renderer.
    void SetScene(CScene* scene);
    CScene* GetScene() const { return mScene; }
    CMapRenderer* GetRenderer() const { return mRenderer; }
    CTileServer* GetTileServer() const { return mTileServer; }

    // The scene's frame; zero without a scene.
    NRectangle GetViewBounds() const;
    // Sets the scene's frame, then UpdateView (zoom changed), then 'Mcbn'.
    void SetViewSize(const NRectangle& frame);
    void Redraw();
    // The scene drawn into the image (empty without a scene).
    void RenderImage(CImage& image);

    // Zoom and centre -------------------------------------------------------------
    int32_t GetZoom() const { return mZoom; }
    CCoordinate GetCentre() const { return mCentre; }
    // Clamped to 0..18, then UpdateView (zoom changed).
    void SetZoom(int32_t level);
    void SetCentre(const CCoordinate& coordinate);
    // Capability, renderer layout, 'Mczo' when the flag is set, then 'Mcvi'.
    void UpdateView(bool zoomChanged);
    void UpdateZoomCapability();
    uint32_t GetFlags() const { return mFlags; }
    bool HasFlag(uint32_t mask) const { return (mFlags & mask) != 0; }

    // Level -2 is 15; others are clamped to 0..18; then SetZoom and SetCentre.
    void ShowCoordinate(const CCoordinate& coordinate, int32_t level);
    // At the coordinate (the centre when none), one level in or out.
    void ZoomIn(const CCoordinate* coordinate = nullptr);
    void ZoomOut(const CCoordinate* coordinate = nullptr);
    void ShowRect(const CCoordinateRect& rect);
    void ShowFeatures(const std::vector<CFeature*>& features);
    void ShowFeature(CFeature* feature);
    // The union of the feature views' frames at the level.
    NRectangle GetFeaturesFrame(const std::vector<CFeature*>& features, int32_t level) const;
    // The view's area grown by the margin, around the centre, within the world.
    CCoordinateRect GetVisibleBounds(float margin) const;
    std::vector<CFeature*> GetVisibleFeatures(float margin) const;

    // "Zoom" and "Centre".
    NDictionary SaveState(NDictionary& state) const;
    // Reads "Zoom" (clamped to 0..18) and a finite "Centre"; runs UpdateView
    // (zoom changed) and answers whether either was restored.
    bool RestoreState(const NDictionary& state);

    // Transforms through the renderer, in map layer pixels; -2 is the current
    // zoom. Without a renderer they answer zero values.
    NPoint CoordinateToPoint(const CCoordinate& coordinate, int32_t level = -2) const;
    NRectangle CoordinateRectToViewRect(const CCoordinateRect& rect, int32_t level = -2) const;
    CCoordinate PointToCoordinate(const NPoint& point, int32_t level = -2) const;
    CCoordinateRect ViewRectToCoordinateRect(const NRectangle& rect, int32_t level = -2) const;

    // Maps, tool, features -------------------------------------------------------
    // Copies the list, updates the scene, then 'Mcmp' and 'Mcvi'.
    void SetMaps(const std::vector<CMapPack*>& maps);
    std::vector<CMapPack*> GetMaps() const { return mMaps; }
    // Stores the type and sends 'mtoo' with the argument.
    void SetTool(int32_t toolType, void* argument = nullptr);
    int32_t GetTool() const { return mTool; }
    bool IsToolEnabled(int32_t toolType) const;
    // None shows the map view's own (emptied) group; sends 'Mcft'.
    void SetFeatureGroup(CFeatureGroup* group);
    CFeatureGroup* GetFeatureGroup() const { return mGroup; }
    // While held, the map makes no views for its group's features (those it
    // has stay as they are), so an owner still setting the zoom and size lays
    // them out once; letting go makes them for the group then.
    void SetFeatureViewsHeld(bool held);
    bool AreFeatureViewsHeld() const { return mFeatureViewsHeld; }
    // The option bits, then the capability bits, then 'Mcat'.
    void SetAttributes(NBitfield setThese, NBitfield clearThese = 0) override;

    // Beacons and annotations ----------------------------------------------------
    // Not owned; the beacons' 'lbrm' and the annotations' 'marm' take them out.
    void SetBeacons(const std::vector<CLocationBeacon*>& beacons);
    std::vector<CLocationBeacon*> GetBeacons() const { return mBeacons; }
    // Every occurrence (nothing for none), then 'Mcbc'.
    void RemoveBeacon(CLocationBeacon* beacon);
    void AddAnnotations(const std::vector<CMapAnnotation*>& annotations);
    void AddAnnotation(CMapAnnotation* annotation);
    std::vector<CMapAnnotation*> GetAnnotations() const { return mAnnotations; }
    // Every occurrence (nothing for none), then 'Mcan'.
    void RemoveAnnotation(CMapAnnotation* annotation);

    // Requests ---------------------------------------------------------------------
    // -16 when option bit 32 (64) is clear; else 'mfrm' ('mfed') with the
    // selection when it is not empty, and 0.
    NStatus RequestRemoveSelection();
    NStatus RequestEditSelection();
    // Sends 'mctx' with the point (scene coordinates), its coordinate and the
    // selection; the item only when exactly one feature is selected.
    void RequestContextMenu(const NPoint& point, int32_t item);

    // Hit codes of route and track views.
    static int32_t GetHitIndex(int32_t code);
    static int32_t GetHitFlaggedIndex(int32_t code);
    static int32_t GetHitValue(int32_t code);

    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    NStatus RequestSelection(NBitfield option, NBroadcastMsg message);
    static bool Fits(const NRectangle& frame, const NRectangle& view);

    CTileServer* mTileServer;
    CFeatureGroup mOwnGroup;
    CScene* mScene = nullptr;
    CMapRenderer* mRenderer = nullptr;
    std::vector<CMapPack*> mMaps;
    int32_t mZoom = 0;
    CCoordinate mCentre;
    int32_t mTool = kMapToolMove;
    uint32_t mFlags = 0;
    CFeatureGroup* mGroup = nullptr;
    bool mFeatureViewsHeld = false;
    std::vector<CLocationBeacon*> mBeacons;
    std::vector<CMapAnnotation*> mAnnotations;
};
