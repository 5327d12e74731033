#include "CSceneQt.h"

#include "CCanvasQt.h"
#include "CImageQt.h"
#include "CSceneImageQt.h"
#include "CSceneLayerQt.h"
#include "CSceneView.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPainter>
#include <QThread>

#include <cmath>

CSceneQt::CSceneQt(QObject* parent) : QGraphicsScene(parent)
{
    // Views move, appear and fade all the time: keeping Qt's index of item
    // bounds up to date costs more than it saves, and every paint through
    // it visits each item of the frame.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    CreateRootView();
    setBackgroundBrush(CCanvasQt::ToQColor(GetBackgroundColor()));
}

CSceneQt::~CSceneQt()
{
    mRenderView.reset();
    DeleteRootView();
}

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

namespace
{
bool IsWhole(float value) { return value == std::round(value); }
} // namespace

CImage CSceneQt::RenderImage() { return RenderFrame(true); }

CImage CSceneQt::RenderImageListingItems() { return RenderFrame(false); }

CImage CSceneQt::RenderFrame(bool throughView)
{
    const NRectangle frame = GetFrame();
    const int width = int(std::lround(frame.size.width)), height = int(std::lround(frame.size.height));
    if (width <= 0 || height <= 0)
        return CImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return CImage();
    image.fill(Qt::black);
    if (!throughView || !RenderThroughView(image, frame))
    {
        image.fill(Qt::black);
        QPainter painter(&image);
        QRectF area(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
        render(&painter, QRectF(0, 0, width, height), area, Qt::KeepAspectRatio);
    }
    return CImageQt::ToCImage(image);
}

bool CSceneQt::RenderThroughView(QImage& image, const NRectangle& frame)
{
    // A frame off whole pixels is scaled onto the image, which a view does
    // not do; and a widget needs a widget application and its thread.
    if (!IsWhole(frame.origin.x) || !IsWhole(frame.origin.y) || !IsWhole(frame.size.width) ||
        !IsWhole(frame.size.height) || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return false;
    if (mRenderView == nullptr)
    {
        mRenderView = std::make_unique<QGraphicsView>();
        mRenderView->setAttribute(Qt::WA_DontShowOnScreen);
        mRenderView->setFrameShape(QFrame::NoFrame);
        mRenderView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        mRenderView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        mRenderView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        mRenderView->setInteractive(false);
        // Only the scene's background, drawn over the image's black.
        mRenderView->viewport()->setAutoFillBackground(false);
    }
    QGraphicsView* view = mRenderView.get();
    {
        // The hints a painter of the image starts with, as the scene's own
        // render would draw with.
        QPainter probe(&image);
        view->setRenderHints(probe.renderHints());
    }
    const QRectF area(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    view->setScene(this);
    view->setSceneRect(area);
    view->resize(image.size());
    bool drawn = false;
    {
        QPainter painter(&image);
        // The widget's render (the view's own lists every item, as the
        // scene's does) lays out the viewport and scrolls to the frame first.
        view->QWidget::render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        drawn = view->viewport()->geometry() == QRect(QPoint(0, 0), image.size()) &&
                view->mapFromScene(area.topLeft()) == QPoint(0, 0);
    }
    view->setScene(nullptr);
    return drawn;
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
