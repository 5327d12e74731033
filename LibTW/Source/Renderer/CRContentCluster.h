// The numbered badge of a cluster of content views: a serrated pill with the
// member count in white, shared by every cluster of the same count.
#pragma once

#include "CCanvasTextStyle.h"
#include "CRContentLayer.h"
#include "CRContentView.h"
#include "NCacheKey.h"
#include "NPoint.h"
#include "NSize.h"
#include "NString.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CCanvas;
class CScene;
class CSceneImage;

// Font kind 4, centred both ways, never truncated.
CCanvasTextStyle GetClusterBadgeTextStyle();

// "%ld" of the count.
NString GetClusterBadgeText(int64_t count);

// The badge of a text of that measured size: the ceiling of the text width
// plus 20, the ceiling of the text height plus 8.
NSize GetClusterBadgeSize(const NSize& textSize);

// The scene-image key of the badge of a text: the text then "#c+l+u+s+t+3+r#".
NCacheKey GetClusterBadgeKey(const NString& text);

// The closed outline of the serrated pill over (0, 0, width, height) with
// corner radius r: top-left corner, top edge, top-right, bottom-right,
// bottom edge, bottom-left; toothed quarter circles at the corners and teeth
// of depth 0.18 r along the straight edges when they are long enough.
std::vector<NPoint> GetSerratedPillOutline(float width, float height, float radius);

// One reference for the caller: the scene's shared badge image for the
// count, or null below 2 members. The canvas measures the text.
CSceneImage* CreateClusterBadge(CScene* scene, int64_t count);

// A content view standing for several member views at once: the members
// are hidden while the cluster shows, and it draws the numbered badge
// centred on their frames.
class CRContentCluster : public CRContentView
{
public:
    // A soft shadow under the badge.
    explicit CRContentCluster(CScene* scene);
    ~CRContentCluster() override = default;

    // The badge for two members or more; none, a zero frame and opacity 0
    // below.
    void Update() override;

    // Stores the member and grows the members' frame; a visible cluster
    // hides the new member, and all of them once there are two.
    void AddMember(CRContent content, CSceneView* view);
    // AddMember of each in turn, with one badge update at the end.
    void AddMembers(const std::vector<std::pair<CRContent, CSceneView*>>& members);
    // A cluster left with one member shows it, visible or not, so the
    // object never vanishes from the map.
    void RemoveMember(CRContent content);
    // Drops the member without touching the badge or the other members, for
    // a caller that clears or rebuilds the cluster next; false when it was
    // not a member.
    bool ForgetMember(CRContent content);
    void Clear();
    void SetMembersVisible(bool visible);
    bool Overlaps(const CSceneView* view) const;

    size_t GetMemberCount() const { return mMembers.size(); }
    const std::map<CRContent, CSceneView*>& GetMembers() const { return mMembers; }
    const NRectangle& GetMembersFrame() const { return mMembersFrame; }

private:
    NRectangle mMembersFrame;
    std::map<CRContent, CSceneView*> mMembers;
};
