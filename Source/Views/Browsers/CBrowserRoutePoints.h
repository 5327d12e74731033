// The points of a route with the steps of each leg: each point row shows an
// edit button in its last column (made as the row comes into view, so long
// routes open at once), and after a rebuild the point that was selected is
// selected again wherever its row went.
#pragma once

#include "CDataBrowser.h"

#include <QPoint>
#include <QPointer>

#include <functional>
#include <vector>

class CModelRoutePoints;
class CRoutePoint;

class CBrowserRoutePoints : public CDataBrowser
{
    Q_OBJECT

public:
    using EditCallback = std::function<void(int row)>;

    explicit CBrowserRoutePoints(QWidget* parent = nullptr);

    void SetModel(CModelRoutePoints* model);
    CModelRoutePoints* GetModel() const { return mModel; }

    // Called with a point's row when its edit button is clicked; an empty
    // callback is never called.
    void SetEditCallback(const EditCallback& callback) { mEditCallback = callback; }

    // The smallest selected point row, or -1.
    int GetSelectedRow() const;

    bool eventFilter(QObject* object, QEvent* event) override;

public slots:
    void ModelWillReset() override;
    void ModelDidReset() override;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void EditClicked();
    // Makes the edit buttons of the point rows in view that have none.
    void EnsureEditButtons();

    QPointer<CModelRoutePoints> mModel;
    // The identity of the point to select again after the rebuild.
    const CRoutePoint* mReselect = nullptr;
    QPoint mReleasePosition;
    EditCallback mEditCallback;
    // Which point rows have their edit button.
    std::vector<bool> mButtonRows;
};
