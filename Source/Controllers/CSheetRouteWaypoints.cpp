/*
 * Shows a library's features in a list, hides the rows that are not waypoints or do not match the
 * search text, and passes the selected ones to a callback. The filter works in the view:
 * UpdateFilter sets each row's hidden flag again after a search message or a model reset.
 * Selection changes re-evaluate OK through GetSelectedWaypoints, which accept uses as well, so the
 * button and the result follow one rule.
 */
#include "CSheetRouteWaypoints.h"

#include "CAppShell.h"
#include "CBrowserQueryFeatures.h"
#include "CFeature.h"
#include "CFeatureGroup.h"
#include "CFeatureRoute.h"
#include "CLabel.h"
#include "CLibrary.h"
#include "CModelQueryFeatures.h"
#include "CSearchField.h"
#include "QtConversions.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>

#include <algorithm>

CSheetRouteWaypoints::CSheetRouteWaypoints(QWidget* parent, CLibraryAccess* library)
    : CSheet(parent),
      mModel(std::make_unique<CModelQueryFeatures>(library != nullptr ? library : CLibrary::Instance())),
      mTextLabel(new CLabel(this)), mSearchField(CSearchField::CreateSearchField(this)),
      mBrowser(new CBrowserQueryFeatures(this)), mOKButton(nullptr)
{
    setWindowTitle(ToQString(CAppShell::GetString("RouteWaypointsTitle")));
    setMinimumWidth(500);
    setMaximumWidth(1000);

    mTextLabel->setWordWrap(true);
    mBrowser->setFrameShape(QFrame::NoFrame);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    mOKButton = buttons->button(QDialogButtonBox::Ok);
    mOKButton->setText(ToQString(CAppShell::GetString("RouteWaypointsAdd")));

    auto* grid = new QGridLayout(this);
    grid->addWidget(mTextLabel, 0, 0);
    grid->addWidget(mSearchField, 0, 1);
    grid->addWidget(mBrowser, 1, 0, 1, 2);
    grid->addWidget(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);

    mModel->SetQuery(nullptr);
    mBrowser->SetModel(mModel.get());
    // mOKButton and the browser's model are in place before these connects, because the slots use
    // both.
    connect(mBrowser, &QAbstractItemView::activated, this, &CSheetRouteWaypoints::BrowserActivated);
    connect(mBrowser->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CSheetRouteWaypoints::BrowserSelected);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSheetRouteWaypoints::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSheetRouteWaypoints::reject);
    // Hidden flags live in the browser and not in the model, so the rows of a reset model have to
    // be filtered anew.
    connect(mModel.get(), &QAbstractItemModel::modelReset, this, &CSheetRouteWaypoints::UpdateFilter);
    mSearchField->AddListener(this);

    mSearchField->setFocus();
    UpdateOKButton();
    UpdateFilter();
}

CSheetRouteWaypoints::~CSheetRouteWaypoints()
{
    RemoveAllBroadcasters();
    // The browser is a child widget and outlives mModel, so it is detached before the model is
    // freed.
    mBrowser->setModel(nullptr);
}

void CSheetRouteWaypoints::Run(CFeatureRoute* route, const Callback& callback)
{
    NString text;
    // A null route is allowed and gives an empty name in the text.
    text.Format(CAppShell::GetString("RouteWaypointsText"), route != nullptr ? route->GetName() : NString());
    mTextLabel->SetText(text);
    mCallback = callback;
    BeginSheet();
}

void CSheetRouteWaypoints::DoMessage(NBroadcastMsg message, void* param)
{
    if (message == kMsgSearchChanged && param == mSearchField)
        UpdateFilter();
}

void CSheetRouteWaypoints::UpdateFilter()
{
    // Both predicates are negative: true means hide. If the search text matches the name Lake, a
    // waypoint called Lake stays, while a track called Lake is hidden by the class test.
    const CFeatureGroupFilter notText = FeatureDoesNotMatchText(mSearchField->GetText());
    const CFeatureGroupFilter notWaypoint = FeatureIsNotOfClass(kLibraryClassWaypoint);
    for (int row = 0; row < mModel->rowCount(); ++row)
    {
        const CFeature* feature = mModel->GetFeatureAtRow(row);
        const bool hidden = feature == nullptr || notWaypoint(feature) || notText(feature);
        mBrowser->setRowHidden(row, QModelIndex(), hidden);
        // Hiding a row leaves it selected, so without this a waypoint picked before the search
        // text changed would still be passed on.
        if (hidden)
            mBrowser->selectionModel()->select(mModel->index(row, 0),
                                               QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    UpdateOKButton();
}

void CSheetRouteWaypoints::UpdateOKButton() { mOKButton->setEnabled(!GetSelectedWaypoints().empty()); }

void CSheetRouteWaypoints::BrowserSelected() { UpdateOKButton(); }

void CSheetRouteWaypoints::BrowserActivated()
{
    if (mOKButton->isEnabled())
        mOKButton->animateClick();
}

std::vector<CFeature*> CSheetRouteWaypoints::GetSelectedWaypoints() const
{
    QModelIndexList rows = mBrowser->selectionModel()->selectedRows();
    // selectedRows promises no row order: picking rows 7, 2 and 5 must still yield 2, 5, 7.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<CFeature*> waypoints;
    for (CFeature* feature : mModel->GetFeaturesOfIndexes(rows))
        if (feature != nullptr && feature->IsClass(kLibraryClassWaypoint))
            waypoints.push_back(feature);
    return waypoints;
}

void CSheetRouteWaypoints::accept()
{
    const std::vector<CFeature*> waypoints = GetSelectedWaypoints();
    // The callback runs while the sheet is still open; cancelling does not call it.
    if (mCallback)
        mCallback(waypoints);
    CSheet::accept();
}
