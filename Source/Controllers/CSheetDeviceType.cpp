/*
 * Lets the user pick one type from a filtered list and applies it to the device on accept.
 * BeginForDevice narrows the model to the device's class and preselects its current type; search
 * messages narrow it further by name. Selection changes and model resets lead to UpdateOKButton,
 * where a selected type of 0 stands for no selection. The sheet owns the model, while the widgets
 * belong to Qt's parent tree.
 */
#include "CSheetDeviceType.h"

#include "CAppShell.h"
#include "CBrowserDeviceTypes.h"
#include "CLabel.h"
#include "CLocationDevice.h"
#include "CModelDeviceTypes.h"
#include "CSearchField.h"
#include "QtConversions.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>

CSheetDeviceType::CSheetDeviceType(QWidget* parent)
    : CSheet(parent), CSheetDevice(this), mModel(std::make_unique<CModelDeviceTypes>()),
      mPrompt(new CLabel(this)), mSearchField(CSearchField::CreateSearchField(this)),
      mBrowser(new CBrowserDeviceTypes(this))
{
    setWindowTitle(ToQString(CAppShell::GetString("DeviceTypeTitle")));
    setFixedWidth(500);
    mPrompt->setWordWrap(true);
    mBrowser->SetModel(mModel.get());
    mBrowser->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    mOKButton = buttons->button(QDialogButtonBox::Ok);

    auto* grid = new QGridLayout(this);
    grid->addWidget(mPrompt, 0, 0);
    grid->addWidget(mSearchField, 0, 1);
    grid->addWidget(mBrowser, 1, 0, 1, 2);
    grid->addWidget(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);

    connect(mBrowser, &QAbstractItemView::activated, this, &CSheetDeviceType::BrowserActivated);
    // A view has a selection model only once a model is set, so this connect must follow SetModel.
    connect(mBrowser->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CSheetDeviceType::UpdateOKButton);
    // A reset clears the selection without emitting selectionChanged, so OK needs this signal too.
    connect(mModel.get(), &QAbstractItemModel::modelReset, this, &CSheetDeviceType::UpdateOKButton);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSheetDeviceType::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSheetDeviceType::reject);
    mSearchField->AddListener(this);

    mSearchField->setFocus();
    mModel->SetNameFilter(mSearchField->GetText());
    UpdateOKButton();
}

CSheetDeviceType::~CSheetDeviceType()
{
    RemoveAllBroadcasters();
    // mModel is freed with the members, before the base class deletes the child widgets, so the
    // browser must let go of it first.
    mBrowser->setModel(nullptr);
}

void CSheetDeviceType::BeginForDevice(CLocationDevice* device)
{
    NString text;
    // The device must not be null: its name and class are read before the base stores it.
    text.Format(CAppShell::GetString("DeviceTypeText"), device->GetDeviceName());
    mPrompt->SetText(text);
    // The class filter comes first, so that SelectType looks the type up among the rows that will
    // be shown.
    mModel->SetKindFilter(device->GetDeviceClass());
    SelectType(device->GetDeviceType());
    CSheetDevice::BeginForDevice(device);
}

void CSheetDeviceType::DoMessage(NBroadcastMsg message, void* param)
{
    if (message == kMsgSearchChanged && param == mSearchField)
    {
        // Keep the chosen type selected while it stays in the list.
        const int32_t chosen = mBrowser->GetSelectedDeviceType();
        mModel->SetNameFilter(mSearchField->GetText());
        // A type that the filter removed leaves nothing selected, and widening the text later does
        // not select it again, since chosen is 0 by then.
        if (chosen != 0)
            SelectType(chosen);
        UpdateOKButton();
        return;
    }
    CSheetDevice::DoMessage(message, param);
}

void CSheetDeviceType::SelectType(int32_t type)
{
    mBrowser->selectionModel()->clearSelection();
    const QModelIndex index = mModel->GetIndexOfType(type);
    if (index.isValid())
    {
        mBrowser->selectionModel()->select(index,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        mBrowser->scrollTo(index);
    }
    UpdateOKButton();
}

void CSheetDeviceType::UpdateOKButton() { mOKButton->setEnabled(mBrowser->GetSelectedDeviceType() != 0); }

void CSheetDeviceType::BrowserActivated()
{
    // The click travels through the button box and reaches accept the same way as OK.
    if (mOKButton->isEnabled())
        mOKButton->animateClick();
}

void CSheetDeviceType::accept()
{
    const int32_t chosen = mBrowser->GetSelectedDeviceType();
    if (chosen == 0)
        return;
    CLocationDevice* device = mDevice;
    QDialog::accept();
    if (device != nullptr && chosen != device->GetDeviceType())
        device->SetDeviceType(chosen);
}
