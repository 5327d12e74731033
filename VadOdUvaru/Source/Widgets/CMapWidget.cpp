/*
 * Wires a map view and its scene into the graphics view and swaps the viewport between a plain
 * widget and an OpenGL one. SetRenderer first drops back to software, then asks CreateGLViewport
 * for a viewport, which depends on what GetProbe found. The probe is made once and also answers
 * CanUseOpenGL, GetBestRenderer and GetOpenGLVersionFlags. All widgets share the count of OpenGL
 * users, so each CreateGLViewport must be matched by one ReleaseGLViewport.
 */
#include "CMapWidget.h"

#include "QtConversions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QResizeEvent>
#include <QSurfaceFormat>

namespace
{
constexpr int kSamples = 4;

QSurfaceFormat MultisampledFormat()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(kSamples);
    return format;
}

// Makes a context of the format current on an offscreen surface: the
// context's format then tells what the machine gave.
bool ProbeContext(const QSurfaceFormat& wanted, QSurfaceFormat& actual)
{
    QOpenGLContext context;
    context.setFormat(wanted);
    if (!context.create())
        return false;
    QOffscreenSurface surface;
    // The surface takes the format the context really got, not the wanted one, so that the two are
    // compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return false;
    actual = context.format();
    context.doneCurrent();
    return true;
}
} // namespace

CMapWidget::CMapWidget(QWidget* parent) : QGraphicsView(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    // Without an index, item lookups scan the items, but moving or adding items costs no index
    // upkeep.
    mScene.setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(&mScene);
    mMapView.SetScene(&mScene);
}

CMapWidget::~CMapWidget()
{
    // Sent first, while the map view and the scene are still attached and usable by the listeners.
    BroadcastMessage(kMsgMapWidgetDestroyed, this);
    // Members die in reverse order, the scene before the map view, so the map view must let go of
    // the scene here.
    mMapView.SetScene(nullptr);
    // The base view outlives the scene member and must not keep a pointer to it.
    setScene(nullptr);
    if (mRenderer == kMapRendererOpenGL)
    {
        // The view deletes its viewport itself.
        ReleaseGLViewport(nullptr);
        mRenderer = kMapRendererSoftware;
    }
}

void CMapWidget::SetBackgroundColor(const NColor& color)
{
    setBackgroundBrush(QBrush(ToQColor(color)));
    mScene.SetBackgroundColor(color);
}

void CMapWidget::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    mMapView.SetViewSize(NRectangle(0.0f, 0.0f, float(event->size().width()), float(event->size().height())));
}

void CMapWidget::SetRenderer(MapRendererCode code)
{
    // Choosing OpenGL while already on it also passes through here, and so gets a new viewport.
    if (mRenderer == kMapRendererOpenGL)
    {
        mRenderer = kMapRendererSoftware;
        setViewport(new QWidget());
        // setViewport has already deleted the OpenGL widget, so null is passed and only the count
        // goes down.
        ReleaseGLViewport(nullptr);
    }
    if (code == kMapRendererOpenGL)
    {
        QOpenGLWidget* widget = CreateGLViewport();
        if (widget == nullptr)
        {
            Log().LogMessage("Unable to select OpenGL, using %d", int32_t(mRenderer));
            setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
            return;
        }
        // Set only once a viewport exists, so the destructor releases exactly what was counted.
        mRenderer = kMapRendererOpenGL;
        setViewport(widget);
    }
    if (code == kMapRendererOpenGL)
        setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    else if (code == kMapRendererSoftware)
        setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
}

bool CMapWidget::CanUseOpenGL(MapRendererCode code)
{
    if (code == kMapRendererSoftware)
        return true;
    // A viewport can be made exactly when the probe's multisampled context
    // could: no widget is made for the question.
    return code == kMapRendererOpenGL && GetProbe().hasMultisampling;
}

MapRendererCode CMapWidget::GetBestRenderer()
{
    const Probe& probe = GetProbe();
    if (CanUseOpenGL(kMapRendererOpenGL))
    {
        Log().LogMessage("Best map renderer: OpenGL (0x%08X)", probe.versionFlags);
        return kMapRendererOpenGL;
    }
    // Tells a machine without OpenGL from one whose OpenGL gives no multisampled context.
    if (!probe.hasOpenGL)
    {
        Log().LogMessage("Best map renderer: Software (no OpenGL)");
        return kMapRendererSoftware;
    }
    Log().LogMessage("Best map renderer: Software (but has OpenGL, 0x%08X)", probe.versionFlags);
    return kMapRendererSoftware;
}

void CMapWidget::PrepareApplication()
{
    if (QCoreApplication::instance() == nullptr)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

uint32_t CMapWidget::GetOpenGLVersionFlags() { return GetProbe().versionFlags; }

// The flags add up: desktop 3.2 becomes 32 and passes every entry up to 32, giving 0x707F. OpenGL
// ES 2.0 or later gives just 0x800.
uint32_t CMapWidget::ToVersionFlags(int major, int minor, bool isES)
{
    if (isES)
        return major >= 2 ? 0x800u : 0u;
    const int version = major * 10 + minor;
    // Desktop versions in the order of their flag bits.
    static const int kVersions[] = {11, 12, 13, 14, 15, 20, 21, 30, 31, 32, 33, 40, 41, 42, 43};
    static const uint32_t kFlags[] = {0x1,    0x2,    0x4,    0x8,     0x10,    0x20,    0x40,   0x1000,
                                      0x2000, 0x4000, 0x8000, 0x10000, 0x20000, 0x40000, 0x80000};
    uint32_t flags = 0;
    for (size_t i = 0; i < std::size(kVersions); i++)
        if (version >= kVersions[i])
            flags |= kFlags[i];
    return flags;
}

const CMapWidget::Probe& CMapWidget::GetProbe()
{
    // Without a GUI application nothing can be probed, and nothing is kept.
    static const Probe none;
    // Returning before the static below is reached leaves the real probe to a later call, once the
    // application exists.
    if (QGuiApplication::instance() == nullptr)
        return none;
    static const Probe probe = []
    {
        Probe found;
        QSurfaceFormat actual;
        if (!ProbeContext(QSurfaceFormat::defaultFormat(), actual))
            return found;
        found.hasOpenGL = true;
        // Read before the multisampling probe, which overwrites the same format.
        found.versionFlags = ToVersionFlags(actual.majorVersion(), actual.minorVersion(),
                                            actual.renderableType() == QSurfaceFormat::OpenGLES);
        found.hasMultisampling = ProbeContext(MultisampledFormat(), actual) && actual.samples() > 0;
        return found;
    }();
    return probe;
}

QOpenGLWidget* CMapWidget::CreateGLViewport()
{
    // Counted before the check, so the failing path has to release again to keep the count
    // balanced.
    sGLUsers++;
    if (!GetProbe().hasMultisampling)
    {
        ReleaseGLViewport(nullptr);
        return nullptr;
    }
    auto* widget = new QOpenGLWidget();
    // The format must be set before the widget initialises its context, which happens when it is
    // first shown.
    widget->setFormat(MultisampledFormat());
    return widget;
}

// Deletes the widget if one is given, and lowers the count even for null.
void CMapWidget::ReleaseGLViewport(QOpenGLWidget* widget)
{
    delete widget;
    sGLUsers--;
}
