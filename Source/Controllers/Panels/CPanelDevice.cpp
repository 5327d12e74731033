/*
 * Lays out the pages of one location device in a column of limited width inside a scroll area. The
 * constructor builds the widgets and hands each page the device, then stores the device and paints
 * the panel white. Later activations go through PanelActivated, which relies on all three pages
 * existing.
 */
#include "CPanelDevice.h"

#include "CHBoxLayout.h"
#include "CScrollArea.h"
#include "CVBoxLayout.h"
#include "CWidgetDeviceGroup.h"
#include "CWidgetDeviceSync.h"

#include <QVBoxLayout>

// The system and tracking pages come with their own classes when they are
// part of the build; plain groups stand in for them otherwise.
#if __has_include("CWidgetDeviceSystem.h")
#include "CWidgetDeviceSystem.h"
#define TW_HAS_DEVICE_SYSTEM_PAGE 1
#endif
#if __has_include("CWidgetDeviceTracking.h")
#include "CWidgetDeviceTracking.h"
#define TW_HAS_DEVICE_TRACKING_PAGE 1
#endif

CPanelDevice::CPanelDevice(CLocationDevice* device, QWidget* parent) : CLibraryPanel(parent)
{
    BuildLayout(device);
    SetDevice(device);
}

CPanelDevice::~CPanelDevice() = default;

void CPanelDevice::PanelActivated(LibraryPanelActivation* activation)
{
    // The base takes the activation first; the pages are brought up to date after it, so a device
    // changed while the panel was hidden shows its present state.
    CLibraryPanel::PanelActivated(activation);
    mScrollArea->SetScrollPosition(0, 0);
    mSystemPage->UpdateForDevice();
    mTrackingPage->UpdateForDevice();
    mSyncPage->UpdateForDevice();
}

void CPanelDevice::BuildLayout(CLocationDevice* device)
{
    mScrollArea = new CScrollArea(this);
    mScrollArea->setFrameShape(QFrame::NoFrame);
    mScrollArea->setWidgetResizable(true);
    // The content needs at least 600 + 2 * 48 = 696 pixels, so a narrower view gets a horizontal
    // bar instead of a squeezed column.
    mScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* content = new CWidget;
    content->SetBackgroundColor(QPalette::Window, NColor(1.0f, 1.0f, 1.0f, 1.0f));
    mColumn = new CWidget(content);
    mColumn->setMinimumWidth(kColumnMinimumWidth);
    mColumn->setMaximumWidth(kColumnMaximumWidth);

#ifdef TW_HAS_DEVICE_SYSTEM_PAGE
    mSystemPage = new CWidgetDeviceSystem(device, mColumn);
#else
    // The plain group stays hidden but is still a real object, so PanelActivated can refresh it
    // without a null test.
    mSystemPage = new CWidgetDeviceGroup(device, mColumn);
    mSystemPage->setVisible(false);
#endif
#ifdef TW_HAS_DEVICE_TRACKING_PAGE
    mTrackingPage = new CWidgetDeviceTracking(device, mColumn);
#else
    mTrackingPage = new CWidgetDeviceGroup(device, mColumn);
    mTrackingPage->setVisible(false);
#endif
    mSyncPage = new CWidgetDeviceSync(device, mColumn);
    mEndGroup = new CWidgetDeviceGroup(nullptr, mColumn);

    auto* column = new CVBoxLayout(mColumn);
    column->SetMargins();
    column->addWidget(mSystemPage);
    column->addWidget(mTrackingPage);
    column->addWidget(mSyncPage);
    column->addWidget(mEndGroup);
    // The stretch takes the spare height, which keeps the pages at the top of a tall window.
    column->addStretch(1);

    auto* row = new CHBoxLayout(content);
    row->SetMargins();
    row->addSpacing(kColumnSideSpace);
    row->addWidget(mColumn);
    row->addSpacing(kColumnSideSpace);

    mScrollArea->setWidget(content);
    GetLayout()->addWidget(mScrollArea);
}

void CPanelDevice::SetDevice(CLocationDevice* device)
{
    // Only the panel's own pointer changes here. The pages got theirs in BuildLayout, so a later
    // call with another device would not reach them.
    mDevice = device;
    SetBackgroundColor(QPalette::Window, NColor(1.0f, 1.0f, 1.0f, 1.0f));
    setAutoFillBackground(true);
}
