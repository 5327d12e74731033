// The base of the views that show a map annotation: it binds the
// annotation, stands with a point of its own (its anchor) on the
// annotation's position, grows from half size while fading in and shrinks
// back while fading out.
#pragma once

#include "CRContentView.h"
#include "NPoint.h"
#include "NSize.h"

class CMapAnnotation;
class CMapRenderer;

// Showing and hiding: elastic ease in and out over 0.7 s, from and to half
// size.
inline constexpr CSceneAnimationCurve kCRAnnotationCurve = kCSCurveElasticInOut;
inline constexpr double kCRAnnotationDuration = 0.7;
inline constexpr float kCRAnnotationHiddenScale = 0.5f;

class CRAnnotationView : public CRContentView
{
public:
    explicit CRAnnotationView(CMapRenderer* renderer);
    ~CRAnnotationView() override = default;

    CMapRenderer* GetRenderer() const { return mRenderer; }

    // The annotation the next Attach binds (the layer sets it first).
    void SetContentAnnotation(CMapAnnotation* annotation) { mContentAnnotation = annotation; }
    CMapAnnotation* GetAnnotation() const { return mAnnotation; }

    // Binds the annotation and listens to it, starts at half size, then
    // fades in and updates.
    void Attach(CSceneView* parent) override;
    // Forgets the annotation, then fades out and goes.
    void Detach() override;
    void ZoomChanged() override { Layout(); }
    // Repaints and lays out.
    void Update() override;
    void Show() override;
    void Hide() override;

    // The size of what the view shows, and where its top-left corner lies
    // from the annotation's position; zero in the base.
    virtual NSize GetContentSize() const { return NSize(); }
    virtual NPoint GetContentOffset() const { return NPoint(); }

    // With an annotation: the frame at the position (in whole pixels) plus
    // the offset, the anchor on the position so that scaling pivots there.
    void Layout();

    // 'mamo' updates; 'marm' (the annotation going away) forgets it.
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    CMapRenderer* mRenderer;
    CMapAnnotation* mContentAnnotation = nullptr;
    CMapAnnotation* mAnnotation = nullptr;
};
