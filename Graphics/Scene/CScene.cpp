/*
 * Forwards frame and repaint requests to the root view, doing nothing while there is none, and
 * chooses between shared and fresh images by whether the key is empty.
 */
#include "CScene.h"

#include "CSceneImage.h"
#include "CSceneView.h"

void CScene::SetFrame(const NRectangle& frame)
{
    if (mRootView != nullptr)
        mRootView->SetFrame(frame);
}

void CScene::SetBackgroundColor(const NColor& color) { mBackgroundColor = color; }

void CScene::Update()
{
    if (mRootView != nullptr)
        mRootView->Invalidate();
}

NRectangle CScene::GetFrame() const { return mRootView != nullptr ? mRootView->GetFrame() : NRectangle(); }

CSceneImage* CScene::GetSceneImage(const CImage& image, const NCacheKey& key)
{
    if (!key.IsEmpty())
        return CSceneImage::GetShared(this, image, key);
    return CreateImage(image);
}

void CScene::CreateRootView()
{
    mBackgroundColor = NColor(0.0f, 0.0f, 0.0f, 1.0f);
    mRootView = new CSceneView(this);
    mRootView->ClearAttributes(kCSViewHasContent);
}

void CScene::DeleteRootView()
{
    CSceneView* root = mRootView;
    // Cleared before the delete, so code that runs during the view's destruction finds no root
    // view instead of a half-destroyed one.
    mRootView = nullptr;
    delete root;
}
