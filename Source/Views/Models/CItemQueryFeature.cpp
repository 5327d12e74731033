/*
 * Fills one cell of a feature table, with the kind choosing which column's text it makes. Only the
 * name cell listens to the feature, and on a change it has the model refresh the whole row. Each
 * cell also remembers the model's text generation it was formatted for, and data() formats the
 * cell again when that number has moved on.
 */
#include "CItemQueryFeature.h"

#include "CFeatureLibrary.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CModelQueryFeatures.h"
#include "CSymbol.h"
#include "CSymbolCache.h"
#include "CSymbolServer.h"
#include "NDate.h"
#include "QtConversions.h"

#include <QIcon>

namespace
{
QIcon GetSymbolIcon(const CSymbol* symbol) { return CSymbolCache::Instance()->GetIcon(symbol); }

// The length and duration of routes and tracks; false for other features.
bool GetTotals(const CFeature* feature, double& distance, double& duration)
{
    // The class test is what makes the static_cast valid. The two outputs stay untouched when the
    // result is false.
    if (feature->IsClass(kLibraryClassRoute))
    {
        auto* route = static_cast<const CFeatureRoute*>(feature);
        distance = route->GetDistance();
        duration = route->GetDuration();
        return true;
    }
    if (feature->IsClass(kLibraryClassTrack))
    {
        auto* track = static_cast<const CFeatureTrack*>(feature);
        distance = track->GetDistance();
        duration = track->GetDuration();
        return true;
    }
    return false;
}
} // namespace

CItemQueryFeature::CItemQueryFeature(CModelQueryFeatures* model, CFeature* feature, int32_t kind,
                                     Qt::ItemFlags flags)
    : mModel(model), mFeature(feature), mKind(kind), mGeneration(model->GetTextGeneration())
{
    setFlags(flags);
    // The name cell follows the feature for its whole row.
    if (mKind == kQueryFeatureColumnName)
        mFeature->AddListener(this);
}

CItemQueryFeature::~CItemQueryFeature() = default;

void CItemQueryFeature::Refresh()
{
    // Stamped first, so that reads triggered by emitDataChanged find the cell current and do not
    // format it a second time.
    mGeneration = mModel->GetTextGeneration();
    UpdateIcon();
    emitDataChanged();
}

QVariant CItemQueryFeature::data(int role) const
{
    // A cell stamped 3 under a model at 4 is formatted again at its next read, so cells that
    // nobody reads cost nothing when the generation changes.
    if (mGeneration != mModel->GetTextGeneration() && IsUpdated())
    {
        // Stamping before the update keeps a data() call made from within UpdateIcon from starting
        // another update.
        mGeneration = mModel->GetTextGeneration();
        const_cast<CItemQueryFeature*>(this)->UpdateIcon();
    }
    return CItemFeature::data(role);
}

void CItemQueryFeature::DoMessage(NBroadcastMsg message, void* param)
{
    // The feature is converted to CLibraryObject before the comparison because a void pointer
    // carries no type, and a base class address can differ from that of the derived object.
    if (message == kMsgLibraryObjectModified && param == static_cast<CLibraryObject*>(mFeature))
        mModel->RefreshRow(mFeature);
}

void CItemQueryFeature::UpdateIcon()
{
    // The symbol may be null. The name cell then leaves its decoration as it is, and the kind cell
    // falls back to the library's default name.
    const CSymbol* symbol = GetSymbolServer()->GetFeatureSymbol(mFeature);
    switch (mKind)
    {
    case kQueryFeatureColumnName:
        SetDisplayValue(ToQString(mFeature->GetName()));
        if (symbol != nullptr)
            SetDecorationValue(GetSymbolIcon(symbol));
        break;
    case kQueryFeatureColumnKind:
        SetDisplayValue(
            ToQString(symbol != nullptr ? symbol->GetName() : CFeatureLibrary::GetDefaultName(mFeature)));
        break;
    case kQueryFeatureColumnPosition:
        // For a route or track this is the centre of its bounds, which need not lie on its line.
        SetDisplayValue(ToQString(FormatPosition(mFeature->GetBounds().GetCenter())));
        break;
    case kQueryFeatureColumnDistance:
    case kQueryFeatureColumnTime:
    {
        double distance = 0.0, duration = 0.0;
        if (!GetTotals(mFeature, distance, duration))
        {
            SetDisplayValue(ToQString(GetInvalidText()));
            // Features without totals get an empty sort value in place of a number.
            SetSortValue(QVariant());
        }
        else if (mKind == kQueryFeatureColumnDistance)
        {
            SetDisplayValue(ToQString(FormatDistance(distance)));
            // Sorting needs the raw number, since as text "10 km" would come before "9 km".
            SetSortValue(distance);
        }
        else
        {
            SetDisplayValue(ToQString(FormatDuration(NDate(duration))));
            SetSortValue(duration);
        }
        break;
    }
    default:
        break;
    }
}

void CItemQueryFeature::UpdateText()
{
    // Edits in the other columns are not passed on, as their texts are derived from the feature.
    if (mKind == kQueryFeatureColumnName)
        mModel->RenameFeature(mFeature, ToNString(GetDisplayValue().toString()));
}
