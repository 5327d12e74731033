// The scene on Qt's graphics view: a QGraphicsScene whose items are the
// layers of the scene's views.
#pragma once

#include "CScene.h"

#include <QGraphicsScene>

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
};
