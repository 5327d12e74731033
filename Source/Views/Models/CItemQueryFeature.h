// One cell of the query-features table: a feature shown by one column kind
// (1 name, 2 kind, 3 position, 4 distance, 5 time). The name cell follows
// its feature: a modification rewrites the texts of the row in place.
#pragma once

#include "CItemFeature.h"
#include "NListener.h"

#include <cstdint>

class CFeature;
class CModelQueryFeatures;

inline constexpr int32_t kQueryFeatureColumnName = 1;
inline constexpr int32_t kQueryFeatureColumnKind = 2;
inline constexpr int32_t kQueryFeatureColumnPosition = 3;
inline constexpr int32_t kQueryFeatureColumnDistance = 4;
inline constexpr int32_t kQueryFeatureColumnTime = 5;

class CItemQueryFeature : public CItemFeature, public NListener
{
public:
    CItemQueryFeature(CModelQueryFeatures* model, CFeature* feature, int32_t kind, Qt::ItemFlags flags);
    ~CItemQueryFeature() override;

    CFeature* GetFeature() const { return mFeature; }
    int32_t GetKind() const { return mKind; }

    // Rewrites the texts now and tells the views.
    void Refresh();

    QVariant data(int role = Qt::UserRole + 1) const override;
    void DoMessage(NBroadcastMsg message, void* param) override;

protected:
    void UpdateIcon() override;
    void UpdateText() override;

private:
    CModelQueryFeatures* mModel;
    CFeature* mFeature;
    int32_t mKind;
    // The model's text generation the texts were made for.
    mutable uint32_t mGeneration;
};
