#include "CBrowserRoutePoints.h"

#include "CFeatureRoute.h"
#include "CHSpacer.h"
#include "CItemRoutePoint.h"
#include "CModelRoutePoints.h"
#include "CPushButton.h"
#include "CVSpacer.h"
#include "QtBundle.h"
#include "QtConversions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

CBrowserRoutePoints::CBrowserRoutePoints(QWidget* parent) : CDataBrowser(parent)
{
    header()->setVisible(true);
    setRootIsDecorated(true);
    setFrameShape(QFrame::NoFrame);
    SetStyleVariant(0);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void CBrowserRoutePoints::SetModel(CModelRoutePoints* model)
{
    mModel = model;
    setModel(model);
    ModelDidReset();
}

int CBrowserRoutePoints::GetSelectedRow() const
{
    if (selectionModel() == nullptr)
        return -1;
    int smallest = -1;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (!index.parent().isValid() && (smallest < 0 || index.row() < smallest))
            smallest = index.row();
    return smallest;
}

void CBrowserRoutePoints::ModelWillReset()
{
    mReselect = nullptr;
    if (mModel == nullptr || mModel->GetRoute() == nullptr)
        return;
    // The point the row showed, as the route may have changed already.
    int row = GetSelectedRow();
    if (row >= 0)
        if (auto* item = dynamic_cast<CItemRoutePoint*>(mModel->item(row, 0)))
            mReselect = item->GetPointIdentity();
}

void CBrowserRoutePoints::ModelDidReset()
{
    CDataBrowser::ModelDidReset();
    if (mModel == nullptr)
        return;
    // The reset released the old buttons; new ones are made for the rows
    // that come into view.
    mButtonRows.assign(size_t(mModel->rowCount()), false);
    EnsureEditButtons();

    if (mReselect != nullptr && mModel->GetRoute() != nullptr)
    {
        std::vector<CRoutePoint*> points = mModel->GetRoute()->GetRoutePoints();
        auto found = std::find(points.begin(), points.end(), mReselect);
        if (found != points.end())
        {
            QModelIndex index = mModel->index(int(found - points.begin()), 0);
            selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(index);
        }
    }
    mReselect = nullptr;

    const int widths[kRoutePointColumnCount] = {240, 120, 120, 80};
    for (int column = 0; column < kRoutePointColumnCount; ++column)
        setColumnWidth(column, widths[column]);
}

void CBrowserRoutePoints::EnsureEditButtons()
{
    if (mModel == nullptr)
        return;
    const int rows = mModel->rowCount();
    if (rows == 0)
        return;
    if (int(mButtonRows.size()) != rows)
        mButtonRows.assign(size_t(rows), false);

    auto pointRow = [](QModelIndex index)
    {
        while (index.parent().isValid())
            index = index.parent();
        return index.row();
    };
    // The point rows in view, with a few beyond each edge so that a short
    // scroll finds its buttons made; below the last row, a screenful more.
    const int height = std::max(viewport()->height(), 0);
    const QModelIndex top = indexAt(QPoint(0, 0));
    const QModelIndex bottom = indexAt(QPoint(0, height - 1));
    const int margin = 8;
    const int from = std::max(0, (top.isValid() ? pointRow(top) : 0) - margin);
    const int to = std::min(rows - 1, bottom.isValid() ? pointRow(bottom) + margin : from + height / 8 + 64);

    QString title;
    for (int row = from; row <= to; ++row)
    {
        if (mButtonRows[size_t(row)])
            continue;
        mButtonRows[size_t(row)] = true;
        if (title.isEmpty())
            title = GetBundleQString("BrowserEdit", "Edit");
        auto* cell = new QWidget;
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new CHSpacer);
        auto* button = new CPushButton(ToNString(title), kCPushButtonSmall);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, &CBrowserRoutePoints::EditClicked);
        layout->addWidget(button, 0, Qt::AlignVCenter);
        layout->addWidget(new CVSpacer(17));
        setIndexWidget(mModel->index(row, kRoutePointColumnCount - 1), cell);
    }
}

void CBrowserRoutePoints::scrollContentsBy(int dx, int dy)
{
    CDataBrowser::scrollContentsBy(dx, dy);
    EnsureEditButtons();
}

void CBrowserRoutePoints::updateGeometries()
{
    CDataBrowser::updateGeometries();
    EnsureEditButtons();
}

bool CBrowserRoutePoints::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        if (auto* widget = qobject_cast<QWidget*>(object))
            mReleasePosition =
                viewport()->mapFromGlobal(widget->mapToGlobal(static_cast<QMouseEvent*>(event)->pos()));
    return CDataBrowser::eventFilter(object, event);
}

void CBrowserRoutePoints::EditClicked()
{
    // A click by keyboard has no release position: the button's own cell
    // tells the row.
    QModelIndex index;
    if (!mReleasePosition.isNull())
        index = indexAt(mReleasePosition);
    auto* button = qobject_cast<QWidget*>(sender());
    if (!index.isValid() && button != nullptr && button->parentWidget() != nullptr)
        index = indexAt(button->parentWidget()->geometry().center());
    mReleasePosition = QPoint();
    if (index.isValid() && mEditCallback)
        mEditCallback(index.row());
}
