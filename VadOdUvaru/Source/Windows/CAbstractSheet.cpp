/*
 * Keeps a sheet and its owner window linked: construction registers the sheet in mOwnedSheets,
 * attaching makes it the current one, and destruction undoes both. mOwnerWindow turns null when
 * the window dies first, so each step tests it.
 */
#include "CAbstractSheet.h"

#include "CAbstractWindow.h"

#include <QWidget>

#include <algorithm>

CAbstractSheet::CAbstractSheet(QWidget* widget) : mOwnerWindow(dynamic_cast<CAbstractWindow*>(widget))
{
    if (mOwnerWindow != nullptr)
        mOwnerWindow->mOwnedSheets.push_back(this);
}

CAbstractSheet::~CAbstractSheet()
{
    if (mOwnerWindow == nullptr)
        return;
    auto& sheets = mOwnerWindow->mOwnedSheets;
    sheets.erase(std::remove(sheets.begin(), sheets.end(), this), sheets.end());
    if (mOwnerWindow->GetSheet() == this)
        mOwnerWindow->SetSheet(nullptr);
}

void CAbstractSheet::AttachToWindow()
{
    if (mOwnerWindow != nullptr)
        mOwnerWindow->SetSheet(this);
}

void CAbstractSheet::DetachFromWindow()
{
    // A sheet shown later over this one stays the window's sheet.
    if (mOwnerWindow != nullptr && mOwnerWindow->GetSheet() == this)
        mOwnerWindow->SetSheet(nullptr);
}
