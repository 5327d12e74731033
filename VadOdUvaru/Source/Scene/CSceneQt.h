// The scene on Qt's graphics view: a QGraphicsScene whose items are the
// layers of the scene's views.
#pragma once

#include "CScene.h"

#include <QGraphicsScene>

#include <memory>

class QGraphicsView;

class CSceneQt : public QGraphicsScene, public CScene
{
    Q_OBJECT

public:
    explicit CSceneQt(QObject* parent = nullptr);
    ~CSceneQt() override;

    void SetFrame(const NRectangle& frame) override;
    void SetBackgroundColor(const NColor& color) override;
    CSceneModifiers GetKeyboardModifiers() const override;

    // In the first graphics view's widget coordinates; (0, 0) without a view.
    NPoint GetMouseLocation() const override;
    CSceneMouseButtons GetMouseButtons() const override;
    CImage RenderImage() override;
    void Update() override;
    CSceneLayer* CreateLayer(CSceneView* view) override;
    CSceneImage* CreateImage(const CImage& image) override;

    static CSceneModifiers ToSceneModifiers(Qt::KeyboardModifiers modifiers);
    static CSceneMouseButtons ToSceneButtons(Qt::MouseButtons buttons);

    // The whole scene drawn as QGraphicsScene::render draws it, which lists
    // and sorts every item first; RenderImage gives the same pixels.
    CImage RenderImageListingItems();

private:
    CImage RenderFrame(bool throughView);
    // Draws the frame into the image through a hidden graphics view, which
    // walks the item tree from the top and leaves the branches drawn from
    // one image unvisited; false when a view cannot show the frame pixel
    // for pixel (the image is then to be drawn anew).
    bool RenderThroughView(QImage& image, const NRectangle& frame);

    // Attached to the scene only while it draws, so it takes no part in
    // input, updates or the mouse location.
    std::unique_ptr<QGraphicsView> mRenderView;
};
