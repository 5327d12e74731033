// A scene shown in a plain window of a fixed size: no frame, no scroll bars,
// the scene's origin at the window's top-left corner, so window pixels are
// scene points.
#pragma once

#include "../../LibTW/Tiles/TileTestSupport.h"
#include "NMainLoop.h"

#include <QElapsedTimer>
#include <QGraphicsView>
#include <QScreen>
#include <QTest>

#include <functional>

// Shows the window at that size; true once the window system exposed it.
inline bool ShowSceneWindow(QGraphicsView& window, int width, int height)
{
    window.setFrameShape(QFrame::NoFrame);
    window.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    window.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    window.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    window.setFixedSize(width, height);
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// Serves the render pool, the timers and Qt's painting until two grabs of the
// window 100 ms apart are the same and, when given, the check holds for the
// grab (at most 15 s); the last grab.
inline QImage SettleUntilStill(QWidget& window, const std::function<bool(const QImage&)>& complete = {})
{
    QElapsedTimer clock;
    clock.start();
    QImage previous;
    while (clock.elapsed() < 15000)
    {
        TileTest::WaitForPool();
        NMainLoop::RunFor(0.05);
        QTest::qWait(50);
        QImage shot = window.screen()->grabWindow(window.winId()).toImage();
        if (shot == previous && (!complete || complete(shot)))
            return shot;
        previous = shot;
    }
    return previous;
}
