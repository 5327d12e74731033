// A scene shown in a plain window of a fixed size: no frame, no scroll bars,
// the scene's origin at the window's top-left corner, so window pixels are
// scene points.
#pragma once

#include <QGraphicsView>
#include <QTest>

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
