// The base of what the map draws over its tiles for one object: a view born
// transparent that fades in when attached and fades out, deleting itself,
// when detached. A view told not to fade shows at once when attached and,
// detached, only hides: its layer deletes it (many views changing together
// would animate one by one).
#pragma once

#include "CSceneAnimationSettings.h"
#include "CSceneView.h"
#include "NListener.h"

class CRContentView : public CSceneView, public NListener
{
public:
    // Opacity 0.
    explicit CRContentView(CScene* scene);
    ~CRContentView() override = default;

    // Becomes the parent's last sub-view, fades in and updates.
    virtual void Attach(CSceneView* parent);
    // Stops listening and fades out; the view is deleted when the fade ends.
    virtual void Detach();
    virtual void SelectionChanged() {}
    virtual void ZoomChanged() { Update(); }
    virtual void Update() {}
    virtual void Show();
    virtual void Hide();

    // Whether Show and Hide fade (true at construction).
    bool GetFades() const { return mFades; }
    void SetFades(bool fades) { mFades = fades; }

    // 'lbmo', 'lomd' and 'mamo' update the view.
    void DoMessage(NBroadcastMsg message, void* param) override;

    // The renderer views' shared animation: ease in and out over 0.7 s.
    static CSceneAnimationSettings GetStandardAnimation(bool removeWhenDone = false);

private:
    bool mFades = true;
};
