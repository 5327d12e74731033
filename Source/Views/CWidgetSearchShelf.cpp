/*
 * Builds the search strip and turns its controls into edits of the query taken from the results
 * model. The kind list, the radius list and Find each write one part of that query and then call
 * NotifyChanged, while typing an address only updates the Find button. Without a query these
 * commands do nothing and the strip behaves as an address search. The query holds its radius in
 * metres, whereas the list shows kilometres or miles, so a change of units refills the list and
 * converts the radius again.
 */
#include "CWidgetSearchShelf.h"

#include "CAppShell.h"
#include "CComboBox.h"
#include "CGradientWidget.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CModelSearchResults.h"
#include "CPushButton.h"
#include "CSearchQuery.h"
#include "CUnitConverter.h"
#include "NMathUtilities.h"
#include "QtConversions.h"
#include "ShelfStrip.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{
struct KindEntry
{
    const char* key; // null: a separator
    SearchCategory category;
};

// The address entry must stay first: SetModel sets the address category and then selects index 0
// to match it.
const KindEntry kKinds[] = {
    {"SearchAddress", kSearchCategoryAddress},
    {"SearchLocations", kSearchCategoryAllLocations},
    {nullptr, 0},
    {"SearchLocationAttractions", kSearchCategoryAttractions},
    {"SearchLocationFoodDrink", kSearchCategoryFood},
    {"SearchLocationGovernment", kSearchCategoryGovernment},
    {"SearchLocationLodging", kSearchCategoryLodging},
    {"SearchLocationPlaces", kSearchCategoryPlaces},
    {"SearchLocationRecreation", kSearchCategoryRecreation},
    {"SearchLocationServices", kSearchCategoryServices},
    {"SearchLocationShopping", kSearchCategoryShopping},
    {"SearchLocationTransport", kSearchCategoryTransport},
};
} // namespace

CWidgetSearchShelf::CWidgetSearchShelf(QWidget* parent) : CWidget(parent)
{
    // The layout comes first because the connections need its widgets. Filling the lists before
    // anything is connected also keeps the command slots from running during construction.
    BuildLayout();
    CUnitConverter::GetShared()->AddListener(this);
    connect(mKinds, &QComboBox::currentIndexChanged, this, &CWidgetSearchShelf::CommandKind);
    connect(mRadii, &QComboBox::currentIndexChanged, this, &CWidgetSearchShelf::CommandRadius);
    connect(mAddress, &QLineEdit::textChanged, this, &CWidgetSearchShelf::CommandAddress);
    connect(mAddress, &QLineEdit::returnPressed, this, &CWidgetSearchShelf::CommandSearch);
    connect(mFind, &QPushButton::clicked, this, &CWidgetSearchShelf::CommandSearch);
}

CWidgetSearchShelf::~CWidgetSearchShelf() = default;

void CWidgetSearchShelf::BuildLayout()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    CGradientWidget* strip = CreateShelfStrip(this);
    outer->addWidget(strip);

    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(CreateShelfHeader(strip, CAppShell::GetString("SearchMenuFind")));
    mKinds = new CComboBox(strip);
    for (const KindEntry& kind : kKinds)
    {
        // The category is stored as the item's data, and CommandKind reads it back as the selected
        // tag, so the order of the entries after the first can change freely.
        if (kind.key == nullptr)
            mKinds->AddSeparator();
        else
            mKinds->AddItem(CAppShell::GetString(kind.key), QVariant(qlonglong(kind.category)));
    }
    row->addWidget(mKinds);

    mPages = new QStackedWidget(strip);
    auto* addressPage = new QWidget(mPages);
    auto* addressRow = new QHBoxLayout(addressPage);
    addressRow->setContentsMargins(6, 0, 6, 0);
    mAddress = new CLineEdit(addressPage);
    mAddress->setMinimumWidth(220);
    addressRow->addWidget(mAddress);
    mPages->addWidget(addressPage);

    auto* radiusPage = new QWidget(mPages);
    auto* radiusRow = new QHBoxLayout(radiusPage);
    radiusRow->setContentsMargins(6, 0, 6, 0);
    radiusRow->addWidget(CreateShelfHeader(radiusPage, CAppShell::GetString("SearchMenuWithin")));
    mRadii = new CComboBox(radiusPage);
    radiusRow->addWidget(mRadii);
    radiusRow->addStretch(1);
    mPages->addWidget(radiusPage);
    row->addWidget(mPages, 1);

    row->addStretch(0);
    mFind = new CPushButton(strip);
    mFind->setText(ToQString(CAppShell::GetString("SearchButtonFind")));
    row->addWidget(mFind);
    // There is no query yet, so this only lists the radii and picks the first. UpdateControls then
    // shows the address page, with Find disabled while the field is empty.
    FillRadiusList();
    UpdateControls();
}

void CWidgetSearchShelf::SetModel(CModelSearchResults* model)
{
    mModel = model;
    mQuery = model != nullptr ? model->GetQuery() : nullptr;
    if (mQuery == nullptr)
        return;
    // The category is set before FillRadiusList runs below. That method announces a changed radius
    // unless the query is an address search, so this order keeps SetModel silent.
    mQuery->SetCategory(kSearchCategoryAddress);
    {
        // Without the blocker the index change would run CommandKind, which announces the query.
        // UpdateControls is therefore called directly afterwards.
        const QSignalBlocker blocker(mKinds);
        mKinds->setCurrentIndex(0);
    }
    UpdateControls();
    FillRadiusList();
    // FillRadiusList leaves the query alone when the radii compare equal, so the entry's exact
    // value is written here in either case.
    mQuery->SetRadius(GetRadiusForIndex(mRadii->currentIndex()));
}

void CWidgetSearchShelf::SetFocus(Qt::FocusReason reason)
{
    setFocus(reason);
    if (mQuery == nullptr || mQuery->IsCategory(kSearchCategoryAddress))
        mAddress->setFocus(reason);
}

// Dividing by units per metre gives metres: index 2 is 10, which makes 10 / 0.001 = 10000 m in
// metric units and about 16093.44 m in miles. An index out of range, such as the -1 of a list
// without a current entry, counts as the first entry.
double CWidgetSearchShelf::GetRadiusForIndex(int index, bool metric)
{
    if (index < 0 || index >= kSearchRadiusCount)
        index = 0;
    return kSearchRadiusValues[index] / (metric ? kSearchKilometresPerMetre : kSearchMilesPerMetre);
}

double CWidgetSearchShelf::GetRadiusForIndex(int index) const
{
    return GetRadiusForIndex(index, CUnitConverter::GetShared()->IsMetric());
}

void CWidgetSearchShelf::FillRadiusList()
{
    // Read before clear(), which resets the current index to -1. An empty list yields position 0.
    const int remembered = std::max(mRadii->currentIndex(), 0);
    {
        // Clearing and refilling move the current index, and each move would otherwise run
        // CommandRadius and announce the query.
        const QSignalBlocker blocker(mRadii);
        mRadii->clear();
        const CUnitConverter* units = CUnitConverter::GetShared();
        for (int i = 0; i < kSearchRadiusCount; ++i)
            mRadii->AddItem(units->FormatDistance(GetRadiusForIndex(i)));
        mRadii->setCurrentIndex(remembered);
    }
    // The entry shown is the radius searched, whichever entry it is.
    if (mQuery == nullptr)
        return;
    const double radius = GetRadiusForIndex(remembered);
    if (NMathUtilities::EqualFloat(mQuery->GetRadius(), radius))
        return;
    // The position is kept, not the distance. With the third entry chosen, going from kilometres
    // to miles takes the query from 10000 m to about 16093.44 m. An address search takes the new
    // radius without announcing it.
    mQuery->SetRadius(radius);
    if (!mQuery->IsCategory(kSearchCategoryAddress))
        mQuery->NotifyChanged();
}

void CWidgetSearchShelf::UpdateControls()
{
    const bool address = mQuery == nullptr || mQuery->IsCategory(kSearchCategoryAddress);
    if (address)
    {
        mPages->setCurrentIndex(kSearchShelfAddressPage);
        mFind->setEnabled(!mAddress->IsEmpty());
        // A hidden shelf does not ask for the focus, so setting a model or a category beforehand
        // leaves it where it is.
        if (isVisible())
            mAddress->setFocus(Qt::OtherFocusReason);
    }
    else
    {
        mPages->setCurrentIndex(kSearchShelfRadiusPage);
        mFind->setEnabled(true);
    }
}

void CWidgetSearchShelf::CommandKind()
{
    if (mQuery == nullptr)
        return;
    mQuery->SetCategory(SearchCategory(mKinds->GetSelectedTag(kSearchCategoryAddress)));
    mQuery->NotifyChanged();
    // UpdateControls reads the category back from the query, so it has to follow SetCategory.
    UpdateControls();
}

void CWidgetSearchShelf::CommandRadius()
{
    if (mQuery == nullptr)
        return;
    mQuery->SetRadius(GetRadiusForIndex(mRadii->currentIndex()));
    mQuery->NotifyChanged();
}

void CWidgetSearchShelf::CommandAddress() { UpdateControls(); }

void CWidgetSearchShelf::CommandSearch()
{
    // Return only starts the click animation, and the search runs when the button's clicked signal
    // calls this slot again with another sender. With Find disabled, Return does nothing. A direct
    // call has no sender and searches at once.
    if (sender() == mAddress)
    {
        // Find's own click comes back here.
        if (mFind->isEnabled())
            mFind->animateClick();
        return;
    }
    if (mQuery == nullptr)
        return;
    // The field's text is passed on for category searches too, although the field is then on the
    // page not shown.
    mQuery->SetText(mAddress->GetText());
    mQuery->NotifyChanged();
}

void CWidgetSearchShelf::DoMessage(NBroadcastMsg message, void*)
{
    if (message == kMsgUnitConverterChanged)
        FillRadiusList();
}
