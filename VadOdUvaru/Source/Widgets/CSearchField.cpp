/*
 * Keeps the search text and broadcasts its changes; the text is stored before the broadcast, so
 * listeners calling GetText read the new value.
 */
#include "CSearchField.h"

#include "CWinSearchField.h"

CSearchField* CSearchField::CreateSearchField(QWidget* parent) { return new CWinSearchField(parent); }

void CSearchField::SetSearchText(const NString& text)
{
    mText = text;
    BroadcastMessage(kMsgSearchChanged, this);
}

void CSearchField::ApplySearch() { BroadcastMessage(kMsgSearchApplied, this); }

// Goes through the virtual SetText, so a subclass override also sees the clearing.
void CSearchField::ClearSearch() { SetText(NString()); }
