// Models, events and pixel helpers shared by the item view tests.
#pragma once

#include "CStandardItem.h"
#include "CStandardItemModel.h"

#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QPoint>
#include <QTest>
#include <QWidget>

#include <functional>
#include <map>

// A model built by a function, with drop actions per row key.
class BuiltModel : public CStandardItemModel
{
public:
    std::function<void(BuiltModel&)> build;
    std::map<QString, Qt::DropAction> dropActions;

    void Rebuild() override
    {
        Clear();
        if (build)
            build(*this);
    }

    Qt::DropAction GetDropAction(const QMimeData*, const QModelIndex& index) override
    {
        auto found = dropActions.find(index.data(kCItemKeyRole).toString());
        return found != dropActions.end() ? found->second : Qt::IgnoreAction;
    }
};

// An item with a text and a key.
inline CStandardItem* MakeItem(const QString& text, const QString& key = QString(),
                               Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable)
{
    auto* item = new CStandardItem;
    item->SetDisplayValue(text);
    if (!key.isEmpty())
        item->setData(key, kCItemKeyRole);
    item->setFlags(flags);
    return item;
}

// Shows a widget and waits until it is on screen.
inline bool ShowAndWait(QWidget& widget, int width, int height)
{
    widget.resize(width, height);
    widget.show();
    widget.activateWindow();
    return QTest::qWaitForWindowExposed(&widget);
}

// The number of pixels of an image region within a tolerance of a colour.
inline int CountPixels(const QImage& image, const QRect& region, const QColor& colour, int tolerance = 24)
{
    int count = 0;
    QRect area = region.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); y++)
        for (int x = area.left(); x <= area.right(); x++)
        {
            QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= tolerance &&
                std::abs(pixel.green() - colour.green()) <= tolerance &&
                std::abs(pixel.blue() - colour.blue()) <= tolerance)
                count++;
        }
    return count;
}

// The folder for screenshots a person may look at: TW_SCREENSHOT_DIR, else
// none.
inline QString GetScreenshotFolder() { return qEnvironmentVariable("TW_SCREENSHOT_DIR"); }
