// The status bar below the library window's panels. It follows one feature
// group (the content of the current panel's map or of an open editor) and
// shows how many of its features are visible, how many are selected, or a
// one-line description of the single selected feature. Its message area
// carries the window's passing messages.
#pragma once

#include "CStatusBar.h"
#include "NListener.h"
#include "NString.h"

#include <cstdint>

class CFeature;
class CFeatureGroup;
class CUnitConverter;

class CStatusBarLibrary : public CStatusBar, public NListener
{
    Q_OBJECT

public:
    // No content; listens to the shared unit converter.
    explicit CStatusBarLibrary(QWidget* parent = nullptr);
    ~CStatusBarLibrary() override;

    // Follows the group (or none) instead of the previous one and refreshes.
    void SetContent(CFeatureGroup* group);
    CFeatureGroup* GetContent() const { return mContent; }

    // Recomputes the status text from the group's counts and selection.
    void Refresh();

    // The one-line text of a feature by its class (empty for an unknown
    // class or none).
    NString DescribeFeature(const CFeature* feature) const;

    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    CFeatureGroup* mContent = nullptr;
    CUnitConverter* mConverter;
    // The selection the text was made for: its size and, for one, the
    // feature; a modified member changes the text only when it is that one.
    size_t mSelectedCount = 0;
    const CFeature* mDescribed = nullptr;
};
