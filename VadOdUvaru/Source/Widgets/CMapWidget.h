// The on-screen home of a map: a graphics view showing its own scene, into
// whose scene-graph part its own map view draws. It renders either through
// Qt's raster viewport ('soft') or through an OpenGL viewport ('opgl'); all
// OpenGL viewports share one context through Qt's global share context, so
// GL resources are made once for every map widget. Sends 'mwde' with itself
// from its destructor, before its members go away.
//
// Context sharing needs Qt::AA_ShareOpenGLContexts set before the
// application object is made: call PrepareApplication() first thing in
// main(), before the QApplication; once an application exists it does
// nothing.
#pragma once

#include "CAbstractWidget.h"
#include "CDataLog.h"
#include "CMapView.h"
#include "CSceneQt.h"
#include "NBroadcaster.h"
#include "NColor.h"

#include <QGraphicsView>

#include <cstdint>

class QOpenGLWidget;

using MapRendererCode = uint32_t;

inline constexpr MapRendererCode kMapRendererSoftware = 'soft';
inline constexpr MapRendererCode kMapRendererOpenGL = 'opgl';

// Broadcast with the map widget being destroyed.
inline constexpr NBroadcastMsg kMsgMapWidgetDestroyed = 'mwde';

class CMapWidget : public QGraphicsView, public CAbstractWidget, public NBroadcaster, public CDataLogger
{
    Q_OBJECT

public:
    explicit CMapWidget(QWidget* parent = nullptr);
    ~CMapWidget() override;

    CMapView* GetMapView() { return &mMapView; }
    CScene* GetScene() { return &mScene; }
    MapRendererCode GetRenderer() const { return mRenderer; }

    NColor GetBackgroundColor() const { return mScene.GetBackgroundColor(); }
    void SetBackgroundColor(const NColor& color);

    QSize sizeHint() const override { return QSize(200, 200); }

    // Leaves OpenGL if on it, then enters the renderer of the code; a failed
    // switch to OpenGL is logged and leaves the widget on 'soft'.
    void SetRenderer(MapRendererCode code);

    // 'soft' always; 'opgl' when a multisampled OpenGL context can be made
    // (tried once per process on an offscreen surface); nothing else.
    static bool CanUseOpenGL(MapRendererCode code);

    // The best renderer of this machine, with a line in the data log.
    static MapRendererCode GetBestRenderer();

    // Sets Qt::AA_ShareOpenGLContexts while no application object exists.
    static void PrepareApplication();

    // The OpenGL viewports made and not yet released, by all map widgets.
    static int32_t GetGLUserCount() { return sGLUsers; }

    // Qt's OpenGL version flags of the probe context: one bit for each
    // OpenGL version the context supports (0x1 for 1.1 up to 0x10 for 1.5,
    // 0x20 for 2.0, 0x40 for 2.1, 0x1000 for 3.0 up to 0x8000 for 3.3,
    // 0x10000 for 4.0 up to 0x80000 for 4.3; 0x800 for OpenGL ES 2.0 and
    // later); 0 without OpenGL.
    static uint32_t GetOpenGLVersionFlags();
    static uint32_t ToVersionFlags(int major, int minor, bool isES);

    // Where the widgets write their log lines; null for the shared log.
    static void SetLog(CDataLog* log) { sLog = log; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the OpenGL probe found, made once per process.
    struct Probe
    {
        bool hasOpenGL = false;
        bool hasMultisampling = false;
        uint32_t versionFlags = 0;
    };
    static const Probe& GetProbe();
    static QOpenGLWidget* CreateGLViewport();
    static void ReleaseGLViewport(QOpenGLWidget* widget);
    static CDataLog& Log() { return sLog != nullptr ? *sLog : CDataLog::Get(); }

    CMapView mMapView;
    CSceneQt mScene;
    MapRendererCode mRenderer = kMapRendererSoftware;

    static inline int32_t sGLUsers = 0;
    static inline CDataLog* sLog = nullptr;
};
