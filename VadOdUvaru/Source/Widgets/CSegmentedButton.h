// A row of joined toggle segments of which at most one is selected.
// SelectionChanged(old, new) reports each change; with the ignore-reselection
// flag set (the default) clicking the selected segment again reports
// nothing, with it clear every click is reported.
#pragma once

#include "CImage.h"
#include "CWidget.h"
#include "NString.h"
#include "NTypes.h"

#include <QFont>

#include <vector>

class CSegmentButton;

using CSegmentStyle = int32_t;
inline constexpr CSegmentStyle kCSegmentStyleFlat = 0;
inline constexpr CSegmentStyle kCSegmentStyleRounded = 1;
inline constexpr CSegmentStyle kCSegmentStyleImage = 2;
inline constexpr CSegmentStyle kCSegmentStyleSmall = 3;

using CSegmentPosition = int32_t;
inline constexpr CSegmentPosition kCSegmentFirst = 0;
inline constexpr CSegmentPosition kCSegmentMiddle = 1;
inline constexpr CSegmentPosition kCSegmentLast = 2;
inline constexpr CSegmentPosition kCSegmentOnly = 3;

// What a segment button is built from.
struct CSegmentRecord
{
    CSegmentStyle style = kCSegmentStyleRounded;
    bool checkable = true;
    CSegmentPosition position = kCSegmentOnly;
    QFont font;
    CImage image;
    NString title;
    int32_t metrics[4] = {2, 1, 1, 0};
};

class CSegmentedButton : public CWidget
{
    Q_OBJECT

public:
    explicit CSegmentedButton(QWidget* parent = nullptr);
    ~CSegmentedButton() override = default;

    // One segment per title or per image; both rebuild the buttons.
    void SetSegmentTitles(const std::vector<NString>& titles);
    void SetSegmentImages(const std::vector<CImage>& images);

    // Styles 0 and 1 take the metrics 2, 1, 1, 0, styles 2 and 3 take 6, 1,
    // 1, 0; other values act as 0. Rebuilds.
    void SetSegmentStyle(CSegmentStyle style);
    CSegmentStyle GetSegmentStyle() const { return mStyle; }

    // Stores the flag and rebuilds.
    void SetIgnoreReselection(bool ignore);
    bool GetIgnoreReselection() const { return mIgnoreReselection; }

    void SetSelection(NIndex index);
    NIndex GetSelection() const { return mSelection; }

    NIndex GetSegmentCount() const { return NIndex(mButtons.size()); }
    bool IsSegmentEnabled(NIndex index) const;
    void SetSegmentEnabled(NIndex index, bool enabled);

    // The button of a segment, null outside the segments.
    CSegmentButton* GetSegmentButton(NIndex index) const;

    // The largest segment size: each image's size, or its title's text size
    // in the segment font.
    QSize GetSegmentSize() const;

signals:
    void SelectionChanged(NIndex oldIndex, NIndex newIndex);

public slots:
    void ButtonPressed();

private:
    void SetSegments(const std::vector<CSegmentRecord>& segments);
    void Rebuild();
    CSegmentButton* CreateButton(const CSegmentRecord& record);

    CSegmentStyle mStyle = kCSegmentStyleRounded;
    bool mIgnoreReselection = true;
    NIndex mSelection = kNIndexNone;
    std::vector<CSegmentRecord> mSegments;
    int32_t mMetrics[4] = {2, 1, 1, 0};
    std::vector<CSegmentButton*> mButtons;
};
