// The points of a route with the steps of each leg: after every rebuild
// each point row gets an edit button in its last column, and the point that
// was selected is selected again wherever its row went.
#pragma once

#include "CDataBrowser.h"

#include <QPoint>
#include <QPointer>

#include <functional>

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

private:
    void EditClicked();

    QPointer<CModelRoutePoints> mModel;
    // The identity of the point to select again after the rebuild.
    const CRoutePoint* mReselect = nullptr;
    QPoint mReleasePosition;
    EditCallback mEditCallback;
};
