/*
 * Edits a serial device's settings in four controls and hands them to a completion function. The
 * constructor fills the types and speeds once, while BeginSheet lists the ports anew and selects
 * the entries that fit the given settings. Popup items carry their value as item data; a port item
 * without data is a notice and cannot be accepted. UpdateOkButton applies this rule when the name
 * or port changes, and accept relies on the button's state.
 */
#include "CSheetSerialConfig.h"

#include "CAppShell.h"
#include "CComboBox.h"
#include "CDeviceCatalog.h"
#include "CDeviceManager.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CImageQt.h"
#include "CLocationDevice.h"
#include "QtConversions.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>

#include <algorithm>

CSheetSerialConfig::CSheetSerialConfig(QWidget* parent, CDeviceManager* manager)
    : CSheet(parent), mManager(manager != nullptr ? manager : CDeviceManager::Instance()),
      mName(new CLineEdit(this)), mType(new CComboBox(this)), mPort(new CComboBox(this)),
      mSpeed(new CComboBox(this))
{
    setWindowTitle(ToQString(CAppShell::GetString("SerialConfigTitle")));
    setFixedWidth(350);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    std::vector<DeviceCatalogEntry> entries;
    if (CDeviceCatalog* catalog = GetDeviceCatalog())
        entries = catalog->GetEntries();
    // Numbers in the text compare by value, so GPS 9 comes before GPS 12; entries that compare
    // equal keep the catalogue's order.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const DeviceCatalogEntry& a, const DeviceCatalogEntry& b)
        { return a.description.CompareCharacters(b.description, kNStringNoCase | kNStringNumeric) < 0; });

    for (CComboBox* popup : {mType, mPort, mSpeed})
        popup->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    mType->setIconSize(QSize(32, 32));
    // The default type goes in first, whatever its class, then a separator and the other serial
    // types. If the catalogue has it, it is thus item 0, the fallback BeginSheet uses for an
    // unknown type.
    for (const DeviceCatalogEntry& entry : entries)
        if (entry.type == kDefaultType)
            AddTypeItem(entry);
    mType->AddSeparator();
    for (const DeviceCatalogEntry& entry : entries)
        if (entry.deviceClass == kDeviceClassSerial && entry.type != kDefaultType)
            AddTypeItem(entry);
    for (const NString& speed : CDeviceManager::GetSerialSpeeds())
        mSpeed->AddItem(speed, QVariant(ToQString(speed).toLongLong()));

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    mOKButton = buttons->button(QDialogButtonBox::Ok);

    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const auto& [key, control] : {std::pair<const char*, QWidget*>{"SerialLabelName", mName},
                                       {"SerialLabelType", mType},
                                       {"SerialLabelPort", mPort},
                                       {"SerialLabelSpeed", mSpeed}})
    {
        auto* label = new CLabel(this);
        label->SetText(CAppShell::GetString(key));
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    }
    grid->addWidget(buttons, row, 0, 1, 2);

    connect(buttons, &QDialogButtonBox::accepted, this, &CSheetSerialConfig::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSheetSerialConfig::reject);
    connect(mName, &QLineEdit::textChanged, this, &CSheetSerialConfig::ChangedName);
    connect(mPort, &QComboBox::currentIndexChanged, this, &CSheetSerialConfig::UpdateOkButton);
}

void CSheetSerialConfig::AddTypeItem(const DeviceCatalogEntry& entry)
{
    const QImage icon = CImageQt::ToImage(entry.icon.GetImageForSize(NSize(32, 32)));
    // A null icon is passed on unscaled. Others fit into 32 by 32 with their proportions kept: 64
    // by 32 becomes 32 by 16.
    mType->AddItem(icon.isNull() ? icon : icon.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                   entry.description, QVariant(qlonglong(entry.type)));
}

void CSheetSerialConfig::BeginSheet(const Completion& completion, const NDictionary& settings)
{
    mCompletion = completion;
    mSettings = settings;
    NString name = settings.GetString(kDeviceNameKey);
    const int32_t type = settings.HasKey(kDeviceTypeKey) ? settings.GetInt32(kDeviceTypeKey) : kDefaultType;
    const NString path = settings.GetString(kDevicePathKey);
    NString speed("9600");
    if (settings.HasKey(kDeviceSerialSpeedKey))
        speed.Format("%ld", static_cast<long>(settings.GetInt32(kDeviceSerialSpeedKey)));
    if (name.IsEmpty())
        name = mManager->GetDefaultSerialName();

    // The sheet can be begun again, so the items and the disabled state of an earlier begin are
    // undone first.
    mPort->clear();
    mPort->setEnabled(true);
    for (const SerialPortRecord& port : mManager->GetAvailablePorts(path))
    {
        NString text;
        if (port.description.IsEmpty())
            text.Format(CAppShell::GetString("SerialMenuPort"), port.name);
        else
            text.Format(CAppShell::GetString("SerialMenuPortName"), port.name, port.description);
        mPort->AddItem(text, ToQString(port.name));
    }
    // With ports present and no stored path, the first port stays selected.
    if (mPort->IsEmpty())
    {
        mPort->setEnabled(false);
        mPort->AddItem(CAppShell::GetString("SerialNoPorts"));
    }
    else if (const int found = mPort->findData(ToQString(path)); found >= 0)
        mPort->setCurrentIndex(found);
    else if (!path.IsEmpty())
    {
        // The stored port is gone: say so rather than move the device to
        // another port (perhaps another receiver's) without asking.
        NString text;
        // The notice has no item data, which keeps OK disabled. With ports A and B and a stored C,
        // the list becomes notice, A, B; the insert moves the current index from 0 to 1, so it is
        // set back to 0.
        text.Format(CAppShell::GetString("SerialMenuPortMissing"), path);
        mPort->insertItem(0, ToQString(text));
        mPort->setCurrentIndex(0);
    }

    // findData returns -1 for a type that is not listed, and max turns this into 0, the first
    // item; the speed below is treated the same way.
    mType->setCurrentIndex(std::max(mType->findData(QVariant(qlonglong(type))), 0));
    const int speedIndex = mSpeed->findText(ToQString(speed), Qt::MatchExactly | Qt::MatchCaseSensitive);
    mSpeed->setCurrentIndex(std::max(speedIndex, 0));

    mName->SetText(name);
    // Called directly, because setting an unchanged text emits no signal.
    UpdateOkButton();
    CSheet::BeginSheet();
    mName->setFocus();
    mName->selectAll();
}

void CSheetSerialConfig::ChangedName() { UpdateOkButton(); }

void CSheetSerialConfig::UpdateOkButton()
{
    const bool portChosen = mPort->isEnabled() && !mPort->GetItemData().isNull();
    mOKButton->setEnabled(!mName->text().isEmpty() && portChosen);
}

void CSheetSerialConfig::accept()
{
    // accept is a public slot and can be reached without the button, so the button's state is
    // checked here too.
    if (!mOKButton->isEnabled())
        return;
    // The four values are written over mSettings, so other keys of the given settings reach the
    // completion function too.
    mSettings.SetValue(kDeviceNameKey, ToNString(mName->text()));
    mSettings.SetValue(kDeviceTypeKey, int32_t(mType->GetItemValueInteger()));
    mSettings.SetValue(kDevicePathKey, mPort->GetItemValueString());
    mSettings.SetValue(kDeviceSerialSpeedKey, int32_t(mSpeed->GetItemValueInteger()));
    if (mCompletion)
        mCompletion(mSettings);
    QDialog::accept();
}
