// The search field: tells its listeners when the search text changes
// ('scha') and when a search is applied ('sapp'), with itself as argument.
#pragma once

#include "CWidget.h"
#include "NBroadcaster.h"
#include "NString.h"

inline constexpr NBroadcastMsg kMsgSearchChanged = 0x73636861; // 'scha'
inline constexpr NBroadcastMsg kMsgSearchApplied = 0x73617070; // 'sapp'

class CSearchField : public CWidget, public NBroadcaster
{
    Q_OBJECT

public:
    explicit CSearchField(QWidget* parent = nullptr) : CWidget(parent) {}
    ~CSearchField() override = default;

    // The platform's search field.
    static CSearchField* CreateSearchField(QWidget* parent = nullptr);

    const NString& GetText() const { return mText; }
    const NString& GetPlaceholder() const { return mPlaceholder; }

    virtual void SetPlaceholder(const NString& placeholder) { mPlaceholder = placeholder; }

    // By default the same as SetSearchText.
    virtual void SetText(const NString& text) { SetSearchText(text); }

    // Stores the text and broadcasts 'scha'.
    virtual void SetSearchText(const NString& text);

    void ApplySearch();
    void ClearSearch();

private:
    NString mPlaceholder;
    NString mText;
};
