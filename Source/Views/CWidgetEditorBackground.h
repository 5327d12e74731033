// The shaded background behind every feature editor: a tiled texture under a
// soft radial light and a shadow along the top edge, drawn into an image
// that is rebuilt only when the widget's size changes.
#pragma once

#include "CWidget.h"

#include <QImage>

class CWidgetEditorBackground : public CWidget
{
    Q_OBJECT

public:
    explicit CWidgetEditorBackground(QWidget* parent = nullptr);
    ~CWidgetEditorBackground() override;

    // The image for the current size, built when the size changed.
    const QImage& GetBackgroundImage();
    // How many times the image was built.
    int GetBuildCount() const { return mBuildCount; }

    // The tile: "EditorBackground.png" of the bundle, else a texture drawn
    // here.
    static QImage GetTileImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildImage();

    QImage mTile;
    QImage mBackground;
    int mBuildCount = 0;
};
