/*
 * Arranges a device page as a grid, with the left and right areas side by side and the bottom row
 * spanning both columns.
 */
#include "DevicePageLayout.h"

#include "CFrame.h"
#include "CGridLayout.h"
#include "CWidgetDeviceGroup.h"

void PlaceDevicePageContent(CWidgetDeviceGroup* page, QWidget* left, QWidget* right, QLayout* bottom)
{
    QWidget* holder = page->GetContentFrame();
    if (holder == nullptr)
    {
        // The page is the holder's parent, so the widgets laid out in it are deleted together with
        // the page.
        holder = new QWidget(page);
        holder->hide();
        page->hide();
    }
    auto* frame = new CGridLayout(holder);
    frame->SetMargins();
    frame->addWidget(left, 0, 0);
    frame->addWidget(right, 0, 1);
    frame->addLayout(bottom, 1, 0, 1, 2);
}
