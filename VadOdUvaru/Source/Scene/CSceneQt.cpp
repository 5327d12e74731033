#include "CSceneQt.h"

#include "CCanvasQt.h"
#include "CImageQt.h"
#include "CSceneImageQt.h"
#include "CSceneLayerQt.h"
#include "CSceneView.h"

#include <QCursor>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>

CSceneQt::CSceneQt(QObject* parent) : QGraphicsScene(parent)
{
    CreateRootView();
    setBackgroundBrush(CCanvasQt::ToQColor(GetBackgroundColor()));
}

CSceneQt::~CSceneQt() { DeleteRootView(); }

void CSceneQt::SetFrame(const NRectangle& frame)
{
    CScene::SetFrame(frame);
    setSceneRect(QRectF(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height));
}

void CSceneQt::SetBackgroundColor(const NColor& color)
{
    CScene::SetBackgroundColor(color);
    setBackgroundBrush(QBrush(CCanvasQt::ToQColor(color)));
}

CSceneModifiers CSceneQt::ToSceneModifiers(Qt::KeyboardModifiers modifiers)
{
    CSceneModifiers result = 0;
    if (modifiers & Qt::ShiftModifier)
        result |= kCSModifierShift;
    if (modifiers & Qt::AltModifier)
        result |= kCSModifierAlt;
    if (modifiers & Qt::ControlModifier)
        result |= kCSModifierControl;
    if (modifiers & Qt::MetaModifier)
        result |= kCSModifierMeta;
    return result;
}

CSceneMouseButtons CSceneQt::ToSceneButtons(Qt::MouseButtons buttons)
{
    CSceneMouseButtons result = 0;
    if (buttons & Qt::LeftButton)
        result |= kCSMouseLeft;
    if (buttons & Qt::RightButton)
        result |= kCSMouseRight;
    if (buttons & Qt::MiddleButton)
        result |= kCSMouseMiddle;
    return result;
}

CSceneModifiers CSceneQt::GetKeyboardModifiers() const
{
    return ToSceneModifiers(QGuiApplication::keyboardModifiers());
}

NPoint CSceneQt::GetMouseLocation() const
{
    const QList<QGraphicsView*> list = views();
    if (list.isEmpty())
        return NPoint();
    QPoint local = list.first()->mapFromGlobal(QCursor::pos());
    return NPoint(float(local.x()), float(local.y()));
}

CSceneMouseButtons CSceneQt::GetMouseButtons() const
{
    return ToSceneButtons(QGuiApplication::mouseButtons());
}

CImage CSceneQt::RenderImage()
{
    NRectangle frame = GetFrame();
    int width = int(std::lround(frame.size.width)), height = int(std::lround(frame.size.height));
    if (width <= 0 || height <= 0)
        return CImage();

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return CImage();
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        QRectF area(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
        render(&painter, QRectF(0, 0, width, height), area, Qt::KeepAspectRatio);
    }
    return CImageQt::ToCImage(image);
}

void CSceneQt::Update()
{
    CScene::Update();
    const QList<QGraphicsView*> list = views();
    for (QGraphicsView* view : list)
        view->viewport()->update();
}

CSceneLayer* CSceneQt::CreateLayer(CSceneView* view)
{
    CSceneLayerQt* layer = new CSceneLayerQt(view);
    addItem(layer);
    return layer;
}

CSceneImage* CSceneQt::CreateImage(const CImage& image) { return new CSceneImageQt(image); }
