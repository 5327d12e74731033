/*
 * Builds the title and frame shared by device pages and turns messages of the device and its
 * beacon into virtual calls. The constructor makes the widgets first and binds the device second,
 * ending with listening off. A derived page fills mContentFrame, then switches listening on; from
 * then on DoMessage reaches its overrides. The device and beacon are not owned, and both pointers
 * may be null.
 */
#include "CWidgetDeviceGroup.h"

#include "CFrame.h"
#include "CLabel.h"
#include "CLocationBeacon.h"
#include "CLocationDevice.h"
#include "CVBoxLayout.h"
#include "NBundle.h"

namespace
{
CCanvasTextStyle TitleStyle()
{
    CCanvasTextStyle style;
    style.fontKind = 5;
    style.alignHorizontal = kCCanvasAlignLeft;
    style.alignVertical = kCCanvasAlignCenter;
    style.truncation = kCCanvasTruncateTail;
    return style;
}

CCanvasTextStyle CaptionStyle()
{
    CCanvasTextStyle style;
    style.fontKind = 4;
    style.alignHorizontal = kCCanvasAlignRight;
    style.alignVertical = kCCanvasAlignCenter;
    style.truncation = kCCanvasTruncateTail;
    return style;
}
} // namespace

CWidgetDeviceGroup::CWidgetDeviceGroup(CLocationDevice* device, QWidget* parent) : CWidget(parent)
{
    BuildFrame(device);
    SetDevice(device);
}

CWidgetDeviceGroup::~CWidgetDeviceGroup() = default;

// The three update steps do nothing here, so a page overrides just those it needs.
void CWidgetDeviceGroup::UpdateForDevice() {}

void CWidgetDeviceGroup::UpdateVisibility() {}

void CWidgetDeviceGroup::UpdateLocation() {}

CLabel* CWidgetDeviceGroup::MakeLabel(const NString& key, bool caption, QWidget* parent)
{
    auto* label = new CLabel(parent);
    // WindowText is the palette's text role, so this colours the letters, not the area behind
    // them.
    label->SetBackgroundColor(QPalette::WindowText, NColor(0.0f, 0.0f, 0.0f, 1.0f));
    if (!key.IsEmpty())
        label->SetText(GetMainBundleString(key, key, NString("Tarnwick")));
    if (caption)
        label->SetFontStyle(CaptionStyle());
    return label;
}

void CWidgetDeviceGroup::DoMessage(NBroadcastMsg message, void* /*param*/)
{
    switch (message)
    {
    case kMsgLocationBeaconModified:
        UpdateLocation();
        break;
    case kMsgLocationDeviceModified:
        UpdateVisibility();
        break;
    default:
        break;
    }
}

void CWidgetDeviceGroup::BuildFrame(CLocationDevice* device)
{
    // Without a device both pointers stay null, which the layout code below tests before adding
    // them.
    if (device != nullptr)
    {
        mTitleLabel = new CLabel(this);
        mTitleLabel->SetFontStyle(TitleStyle());
        mTitleLabel->SetBackgroundColor(QPalette::WindowText, NColor(0.33f, 0.37f, 0.43f, 1.0f));

        mContentFrame = new CFrame(this);
        mContentFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
        mContentFrame->setLineWidth(1);
        mContentFrame->SetBackgroundColor(QPalette::WindowText, NColor(0.816f, 0.816f, 0.816f, 1.0f));
        mContentFrame->SetBackgroundColor(QPalette::Window, NColor(0.96f, 0.96f, 0.96f, 1.0f));
        mContentFrame->setAutoFillBackground(true);
    }

    auto* layout = new CVBoxLayout(this);
    layout->SetMargins();
    layout->addSpacing(kSpaceAboveTitle);
    if (mTitleLabel != nullptr)
        layout->addWidget(mTitleLabel, 0, Qt::AlignBottom);
    layout->addSpacing(kSpaceBelowTitle);
    if (mContentFrame != nullptr)
        layout->addWidget(mContentFrame);
}

void CWidgetDeviceGroup::SetDevice(CLocationDevice* device)
{
    mDevice = device;
    mBeacon = device != nullptr ? device->GetBeacon() : nullptr;
    if (device != nullptr)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Switched off before the page is added as a listener: the derived constructor has not run
    // yet, so a message now would find its widgets unbuilt and could not reach its overrides.
    SetListening(false);
    if (mDevice != nullptr)
        mDevice->AddListener(this);
    if (mBeacon != nullptr)
        mBeacon->AddListener(this);
}
