// The sheet with which the route editor picks waypoints of the library to
// append to a route: the library's waypoints, filtered as the user types,
// handed to the caller's callback in list order when the user accepts.
#pragma once

#include "CSheet.h"
#include "NListener.h"

#include <QItemSelection>

#include <functional>
#include <memory>
#include <vector>

class CBrowserQueryFeatures;
class CFeature;
class CFeatureRoute;
class CLabel;
class CLibraryAccess;
class CModelQueryFeatures;
class CSearchField;
class QPushButton;

class CSheetRouteWaypoints : public CSheet, public NListener
{
    Q_OBJECT

public:
    using Callback = std::function<void(const std::vector<CFeature*>& waypoints)>;

    // Lists the waypoints of the library (the application's when none).
    explicit CSheetRouteWaypoints(QWidget* parent, CLibraryAccess* library = nullptr);
    ~CSheetRouteWaypoints() override;

    // Names the route in the text, keeps the callback and shows the sheet.
    void Run(CFeatureRoute* route, const Callback& callback);

    // The selected waypoints in the order of their rows.
    std::vector<CFeature*> GetSelectedWaypoints() const;

    CSearchField* GetSearchField() const { return mSearchField; }
    CBrowserQueryFeatures* GetBrowser() const { return mBrowser; }
    QPushButton* GetOKButton() const { return mOKButton; }
    CLabel* GetTextLabel() const { return mTextLabel; }

    // 'scha' from the search field filters the list.
    void DoMessage(NBroadcastMsg message, void* param) override;

public slots:
    void accept() override;

private slots:
    void BrowserActivated();
    void BrowserSelected();
    void UpdateFilter();

private:
    void UpdateOKButton();

    Callback mCallback;
    std::unique_ptr<CModelQueryFeatures> mModel;
    CLabel* mTextLabel;
    CSearchField* mSearchField;
    CBrowserQueryFeatures* mBrowser;
    QPushButton* mOKButton;
};
