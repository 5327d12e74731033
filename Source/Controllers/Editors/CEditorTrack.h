// The editor of a track: besides the frame's name, description and link, a
// summary of twelve figures, a speed-over-time graph, an altitude-over-
// distance graph and the list of the track's samples. A hovered graph
// sample, or one sample selected in the list, is marked on the map with a
// two-line read-out. Opening the editor never changes the track: altitudes
// that the elevation data supplies for samples without one are shown in the
// figures and graphs only.
#pragma once

#include "CEditorElevation.h"
#include "CElevationProfile.h"
#include "CFeatureEditor.h"

#include <QItemSelection>

#include <memory>
#include <vector>

class CBrowserTrackSamples;
class CFeatureTrack;
class CGraphWidget;
class CModelTrackSamples;
class CSegmentedButton;
class CStackedWidget;
class CTrackSample;

// The pages of the track editor.
inline constexpr int kTrackPageSummary = 0;
inline constexpr int kTrackPageSpeed = 1;
inline constexpr int kTrackPageElevation = 2;
inline constexpr int kTrackPageDetails = 3;

// The figures of its summary, in order.
inline constexpr int kTrackFigureTotal = 0;
inline constexpr int kTrackFigureFlat = 1;
inline constexpr int kTrackFigureClimb = 2;
inline constexpr int kTrackFigureDrop = 3;
inline constexpr int kTrackFigureMin = 4;
inline constexpr int kTrackFigureMax = 5;
inline constexpr int kTrackFigureAscent = 6;
inline constexpr int kTrackFigureDescent = 7;
inline constexpr int kTrackFigureDuration = 8;
inline constexpr int kTrackFigureSpeedMin = 9;
inline constexpr int kTrackFigureSpeedAvg = 10;
inline constexpr int kTrackFigureSpeedMax = 11;
inline constexpr int kTrackFigureCount = 12;

class CEditorTrack : public CFeatureEditor
{
    Q_OBJECT

public:
    // The unit of the speed graph.
    enum class SpeedUnit
    {
        kKilometresPerHour,
        kMetresPerSecond,
        kMilesPerHour,
        kFeetPerSecond
    };

    explicit CEditorTrack(QWidget* parent = nullptr);
    ~CEditorTrack() override;

    void AttachEditor(const CEditorContext& context) override;
    void DetachEditor(const CEditorContext& context) override;
    void UpdateFields() override;

    // Edits of the track's own texts refill the texts only.
    void SetFeatureName(const NString& name) override;
    void SetFeatureDescription(const NString& description) override;
    void SetFeatureLink(const NString& link) override;

    // The samples afresh, the altitudes to show (a sample's own, or for a
    // sample at altitude 0 the elevation data's when it has one) and the
    // profile over them. The track itself is left as it is.
    void SampleElevation();
    void UpdateSummary();
    void UpdateSpeedGraph(bool metric);
    void UpdateElevationGraph(bool metric);
    void ShowSelectedSample(bool showing);
    // The read-out of a hovered sample (-1 none) for the current page.
    void ShowHover(int32_t index);

    static SpeedUnit ChooseSpeedUnit(float highestSpeed, bool metric);

    CFeatureTrack* GetTrack() const { return mTrack; }
    const std::vector<CTrackSample*>& GetSamples() const { return mSamples; }
    // The altitude shown for each sample, metres.
    const std::vector<double>& GetShownAltitudes() const { return mAltitudes; }
    const CElevationProfile& GetProfile() const { return mProfile; }
    CModelTrackSamples* GetSamplesModel() const { return mModel.get(); }
    CSegmentedButton* GetPageSelector() const { return mPageSelector; }
    CStackedWidget* GetPages() const { return mPages; }
    CLabel* GetCaption(int index) const { return mCaptions[index]; }
    CLabel* GetFigure(int index) const { return mFigures[index]; }
    CGraphWidget* GetSpeedGraph() const { return mSpeedGraph; }
    CGraphWidget* GetElevationGraph() const { return mElevationGraph; }
    CBrowserTrackSamples* GetSampleBrowser() const { return mBrowser; }

    // 'ghvr' from either graph shows the hover; the rest is the frame's.
    void DoMessage(NBroadcastMsg message, void* param) override;

private slots:
    void SelectPanel(NIndex oldIndex, NIndex newIndex);
    void SelectBrowser(const QItemSelection& wasSelected, const QItemSelection& wasDeselected);

private:
    void BuildLayout();
    QWidget* BuildSummaryPage();
    void ConnectSignals();
    // The sample list goes to the model the first time the list is shown.
    void ShowSamplesInList();
    void ShowReadout(int32_t index, int page);
    template <typename Edit> void EditText(const Edit& edit);

    CFeatureTrack* mTrack = nullptr;
    std::unique_ptr<CModelTrackSamples> mModel;
    std::vector<CTrackSample*> mSamples;
    std::vector<CCoordinate> mCoordinates;
    std::vector<double> mAltitudes;
    CElevationProfile mProfile;
    CEditorElevation mElevation;
    bool mTextEdit = false;
    bool mUpdating = false;

    CSegmentedButton* mPageSelector = nullptr;
    CStackedWidget* mPages = nullptr;
    CLabel* mCaptions[kTrackFigureCount] = {};
    CLabel* mFigures[kTrackFigureCount] = {};
    CGraphWidget* mSpeedGraph = nullptr;
    CGraphWidget* mElevationGraph = nullptr;
    CBrowserTrackSamples* mBrowser = nullptr;
};
