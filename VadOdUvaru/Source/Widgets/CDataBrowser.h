// The list of the application's windows and panels: a tree view with row
// selection, alternating row colours, a gradient selection bar, its own
// disclosure triangles, optional HTML item text and a saved header state.
#pragma once

#include "CTreeView.h"
#include "NDictionary.h"

class CDataBrowserDelegate;
class CDataBrowserStyle;

class CDataBrowser : public CTreeView
{
    Q_OBJECT

public:
    explicit CDataBrowser(QWidget* parent = nullptr);

    // 0 and 1 choose a selection bar; any other variant has no style sheet.
    void SetStyleVariant(int variant);
    int GetStyleVariant() const { return mStyleVariant; }

    // "HeaderState": the header's saved state as NData.
    NDictionary GetState() const;
    void SetState(const NDictionary& state);

    // The header's layout alone, as data; restoring reports success.
    NData SaveHeaderState() const;
    bool RestoreHeaderState(const NData& state);

    CDataBrowserDelegate* GetDelegate() const { return mDelegate; }
    CDataBrowserStyle* GetBrowserStyle() const { return mStyle; }

    // The style sheet of a variant.
    static QString GetStyleSheet(int variant);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int mStyleVariant = 0;
    CDataBrowserDelegate* mDelegate;
    CDataBrowserStyle* mStyle;
};
