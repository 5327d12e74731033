/*
 * Answers style and colour queries from fixed tables. The palette holds the colours, the table
 * functions build rows that point into it, and one shared set of maps is filled from those rows on
 * first use. Each style getter then searches its own map and falls back to the default red style
 * when the class has no row, so callers receive a valid reference for every number. Nothing writes
 * to the maps after they are built, and every style sheet object reads the same ones.
 */
#include "CVectorTileStyleSheet.h"

#include <map>

namespace
{
// The palette, built at start-up and only read afterwards.
const NColor MidGrey(0.612f, 0.588f, 0.592f, 1.0f);
const NColor GreyVeil(0.5f, 0.5f, 0.5f, 0.2f);
// The two half blacks are equal in value, as are the two fifth blacks, yet each is a separate
// object used by one border class: BlackHalf1 by 0, BlackHalf2 by 1, BlackFifth1 by 2 and
// BlackFifth2 by 3. Changing one therefore restyles only that class.
const NColor BlackHalf1(0.0f, 0.0f, 0.0f, 0.5f);
const NColor BlackFifth1(0.0f, 0.0f, 0.0f, 0.2f);
const NColor BlackFifth2(0.0f, 0.0f, 0.0f, 0.2f);
const NColor BlackHalf2(0.0f, 0.0f, 0.0f, 0.5f);
const NColor StoneGrey(0.776f, 0.773f, 0.761f, 1.0f);
const NColor DarkStone(0.502f, 0.494f, 0.502f, 1.0f);
const NColor SlateBlue(0.439f, 0.439f, 0.8f, 1.0f);
const NColor PaleGrey(0.82f, 0.808f, 0.808f, 1.0f);
const NColor PalePink(0.898f, 0.776f, 0.765f, 1.0f);
const NColor Red(1.0f, 0.0f, 0.0f, 1.0f);
// Shared by landmass, shoreline and land use rows, transport class 15 and the land role of
// GetColour, so a change here shows in all of them at once.
const NColor LandBeige(0.949f, 0.937f, 0.914f, 1.0f);
const NColor RailGrey(0.651f, 0.631f, 0.631f, 1.0f);
const NColor MotorwayBlue(0.463f, 0.529f, 0.871f, 1.0f);
const NColor CasingBrown(0.573f, 0.545f, 0.506f, 0.8f);
const NColor RoadGrey(0.76f, 0.76f, 0.698f, 1.0f);
const NColor TrunkGreen(0.424f, 0.741f, 0.314f, 1.0f);
const NColor OffWhite(0.95f, 0.95f, 0.95f, 1.0f);
const NColor Orange(1.0f, 0.439f, 0.251f, 1.0f);
const NColor White(1.0f, 1.0f, 1.0f, 1.0f);
const NColor Yellow(1.0f, 0.98f, 0.451f, 1.0f);
const NColor Sand(0.909f, 0.893f, 0.851f, 1.0f);
const NColor TextGrey(0.2f, 0.2f, 0.2f, 1.0f);
const NColor HaloWhite(1.0f, 1.0f, 1.0f, 0.9f);
const NColor Green(0.655f, 0.8f, 0.584f, 1.0f);
const NColor WaterBlue(0.6f, 0.701f, 0.8f, 1.0f);

constexpr VectorStyleWidths kNoWidths{};
// One width for each of 19 positions; the longer lists in the tables below have the same length
// and must keep it, so that a position means the same in every row.
constexpr VectorStyleWidths kOnes{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// A style of zero widths whose fill and stroke are the same colour.
VectorStyle Plain(const NColor& colour)
{
    // The style keeps the address of the colour, not its value, so the argument has to outlive the
    // style. Pass a palette constant: a temporary would also bind to the reference, but would
    // leave the style pointing at a dead object.
    return VectorStyle{0, 0, &colour, &colour, 0, 0, kNoWidths, kNoWidths};
}

VectorStyle Plain(const NColor& fill, const NColor& stroke)
{
    return VectorStyle{0, 0, &fill, &stroke, 0, 0, kNoWidths, kNoWidths};
}

// Only kinds 3 and 8 have a row; any other kind gets the default style from Lookup. As in the
// other tables, the row of class -1 ends the list: Fill has no other way to find the end, so it
// must stay last and -1 can't serve as a real class.
const VectorStyleTableEntry* KindTable()
{
    static const VectorStyleTableEntry table[] = {
        {3, Plain(WaterBlue)},
        {8, Plain(HaloWhite, TextGrey)},
        {-1, {}},
    };
    return table;
}

// Classes 1, 4 and 7 are water and the other listed ones land. Class 9 has no row, so it comes out
// in the default red.
const VectorStyleTableEntry* LandmassTable()
{
    static const VectorStyleTableEntry table[] = {
        {0, Plain(LandBeige)}, {1, Plain(WaterBlue)},
        {2, Plain(LandBeige)}, {3, Plain(LandBeige)},
        {4, Plain(WaterBlue)}, {5, Plain(LandBeige)},
        {6, Plain(LandBeige)}, {7, Plain(WaterBlue)},
        {8, Plain(LandBeige)}, {-1, {}},
    };
    return table;
}

const VectorStyleTableEntry* ShorelineTable()
{
    static const VectorStyleTableEntry table[] = {
        {0, Plain(LandBeige)},
        {1, Plain(WaterBlue)},
        {-1, {}},
    };
    return table;
}

// Classes 0 to 37 are all listed. Class 6 alone has a stroke that differs from its fill.
const VectorStyleTableEntry* LandTable()
{
    static const VectorStyleTableEntry table[] = {
        {0, Plain(PaleGrey)},
        {1, Plain(MidGrey)},
        {2, Plain(Green)},
        {3, Plain(LandBeige)},
        {4, Plain(LandBeige)},
        {5, Plain(LandBeige)},
        {6, Plain(StoneGrey, DarkStone)},
        {7, Plain(PaleGrey)},
        {8, Plain(PaleGrey)},
        {9, Plain(LandBeige)},
        {10, Plain(LandBeige)},
        {11, Plain(Green)},
        {12, Plain(Green)},
        {13, Plain(PaleGrey)},
        {14, Plain(LandBeige)},
        {15, Plain(LandBeige)},
        {16, Plain(PalePink)},
        {17, Plain(LandBeige)},
        {18, Plain(PaleGrey)},
        {19, Plain(LandBeige)},
        {20, Plain(LandBeige)},
        {21, Plain(LandBeige)},
        {22, Plain(PaleGrey)},
        {23, Plain(Green)},
        {24, Plain(Green)},
        {25, Plain(Green)},
        {26, Plain(Green)},
        {27, Plain(PaleGrey)},
        {28, Plain(LandBeige)},
        {29, Plain(PaleGrey)},
        {30, Plain(PaleGrey)},
        {31, Plain(PaleGrey)},
        {32, Plain(Sand)},
        {33, Plain(Green)},
        {34, Plain(PaleGrey)},
        {35, Plain(Green)},
        {36, Plain(Green)},
        {37, Plain(Green)},
        {-1, {}},
    };
    return table;
}

const VectorStyleTableEntry* BorderTable()
{
    constexpr VectorStyleWidths kCountryWidth{0.1f, 0.5f, 0.75f, 1, 1, 1, 1, 1, 1, 1,
                                              1,    1,    1,     1, 1, 1, 1, 1, 1};
    // The halo starts later than the line it belongs to. At position 4 class 0 has width 1 and
    // halo 1.5, while classes 1 to 3 have width 1 and halo 0; their halo begins at position 6.
    constexpr VectorStyleWidths kCountryHalo{0, 0, 0, 0, 1.5f, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    constexpr VectorStyleWidths kInnerWidth{0, 0, 0, 0.5f, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    constexpr VectorStyleWidths kInnerHalo{0, 0, 0, 0, 0, 0, 1.5f, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
    // Classes 1 to 3 share both width lists and differ only in the stroke colour they point to.
    // Since the two fifth blacks are equal, classes 2 and 3 currently look alike.
    static const VectorStyleTableEntry table[] = {
        {0, {0, 1, &GreyVeil, &BlackHalf1, 3, 0, kCountryWidth, kCountryHalo}},
        {1, {0, 1, &GreyVeil, &BlackHalf2, 5, 0, kInnerWidth, kInnerHalo}},
        {2, {0, 1, &GreyVeil, &BlackFifth1, 5, 0, kInnerWidth, kInnerHalo}},
        {3, {0, 1, &GreyVeil, &BlackFifth2, 5, 0, kInnerWidth, kInnerHalo}},
        {-1, {}},
    };
    return table;
}

const VectorStyleTableEntry* TransportTable()
{
    // Each row carries two width lists read at the same position. Class 0 has 3 and 1 at position
    // 8; class 4 has 1 and 0 at position 10, and its second list starts with 2 at position 11.
    // Classes 5 and 10 to 13 are red like the default style but with widths of one, whereas a
    // class without a row, such as 16, has zero widths.
    static const VectorStyleTableEntry table[] = {
        {0,
         {1, 1, &MotorwayBlue, &MotorwayBlue, 7, -1,
          VectorStyleWidths{0, 0, 0, 0, 0, 1, 1, 1, 3, 4, 5, 6, 7, 10, 11, 13, 15, 15, 15},
          VectorStyleWidths{0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2}}},
        {1,
         {1, 1, &TrunkGreen, &TrunkGreen, 8, 14,
          VectorStyleWidths{0, 0, 0, 0, 0, 0.2f, 1, 1, 2, 2, 4, 5, 6, 9, 11, 12, 13, 14, 14},
          VectorStyleWidths{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2}}},
        {2,
         {1, 1, &TrunkGreen, &TrunkGreen, 8, 14,
          VectorStyleWidths{0, 0, 0, 0, 0, 0.1f, 0.5f, 1, 1, 2, 2, 4, 5, 8, 11, 12, 12, 13, 13},
          VectorStyleWidths{0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2}}},
        {3,
         {1, 1, &Orange, &Orange, 12, 13,
          VectorStyleWidths{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 7, 10, 11, 11, 12, 12},
          VectorStyleWidths{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2}}},
        {4,
         {1, 1, &RoadGrey, &Yellow, -1, 13,
          VectorStyleWidths{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 6, 9, 10, 10, 11, 11},
          VectorStyleWidths{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2}}},
        {5, {1, 1, &Red, &Red, 0, 0, kOnes, kNoWidths}},
        {6,
         {1, 1, &RoadGrey, &White, -1, 15,
          VectorStyleWidths{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 3, 6, 8, 10, 11, 11},
          VectorStyleWidths{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2}}},
        {7,
         {1, 1, &RoadGrey, &White, -1, 16,
          VectorStyleWidths{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 3, 4, 5, 9, 11, 11},
          VectorStyleWidths{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2}}},
        {8,
         {1, 1, &RoadGrey, &White, -1, 17,
          VectorStyleWidths{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 8, 10, 10},
          VectorStyleWidths{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2}}},
        {9,
         {1, 1, &RoadGrey, &OffWhite, -1, 17,
          VectorStyleWidths{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 5, 8, 8},
          VectorStyleWidths{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2}}},
        {10, {1, 1, &Red, &Red, 0, 0, kOnes, kNoWidths}},
        {11, {1, 1, &Red, &Red, 0, 0, kOnes, kNoWidths}},
        {12, {1, 1, &Red, &Red, 0, 0, kOnes, kNoWidths}},
        {13, {1, 1, &Red, &Red, 0, 0, kOnes, kNoWidths}},
        {14, {0, 1, &Red, &SlateBlue, 0, 0, kOnes, kNoWidths}},
        {15,
         {0, 1, &LandBeige, &RailGrey, 0, 0,
          VectorStyleWidths{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5},
          VectorStyleWidths{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8}}},
        {-1, {}},
    };
    return table;
}

using StyleMap = std::map<int32_t, VectorStyle>;

// The six class maps, filled from their tables in this order.
struct StyleMaps
{
    StyleMap kind, landmass, shoreline, land, border, transport;

    // Only colour addresses are handled while the maps fill; no colour value is read here.
    StyleMaps()
    {
        Fill(kind, KindTable());
        Fill(landmass, LandmassTable());
        Fill(shoreline, ShorelineTable());
        Fill(land, LandTable());
        Fill(border, BorderTable());
        Fill(transport, TransportTable());
    }

    // A later entry of the same class overwrites an earlier one.
    static void Fill(StyleMap& map, const VectorStyleTableEntry* entry)
    {
        // The end test comes before the copy, so the closing row never enters a map and a lookup
        // of -1 finds nothing.
        for (; entry->featureClass != -1; ++entry)
            map.insert_or_assign(entry->featureClass, entry->style);
    }
};

// Built once for the whole program, on first use; the language guarantees
// that concurrent first callers wait for the one construction.
const StyleMaps& Maps()
{
    static const StyleMaps maps;
    return maps;
}

// The reference stays valid until the program's statics are destroyed, because it points either
// into a map that no longer changes or at the static default style. Searching with find matters:
// it adds no entry for an unknown class, so concurrent lookups need no lock.
const VectorStyle& Lookup(const StyleMap& map, int32_t featureClass)
{
    auto found = map.find(featureClass);
    return found == map.end() ? CVectorTileStyleSheet::GetDefaultStyle() : found->second;
}
} // namespace

// Red in both colours with zero widths. It is a function-local static so that Lookup can return it
// by reference.
const VectorStyle& CVectorTileStyleSheet::GetDefaultStyle()
{
    static const VectorStyle style{0, 0, &Red, &Red, 0, 0, kNoWidths, kNoWidths};
    return style;
}

const VectorStyle& CVectorTileStyleSheet::GetKindStyle(LayerKind kind) const
{
    return Lookup(Maps().kind, kind);
}

const VectorStyle& CVectorTileStyleSheet::GetLandmassStyle(int32_t featureClass) const
{
    return Lookup(Maps().landmass, featureClass);
}

const VectorStyle& CVectorTileStyleSheet::GetShorelineStyle(int32_t featureClass) const
{
    return Lookup(Maps().shoreline, featureClass);
}

const VectorStyle& CVectorTileStyleSheet::GetLandStyle(int32_t featureClass) const
{
    return Lookup(Maps().land, featureClass);
}

const VectorStyle& CVectorTileStyleSheet::GetBorderStyle(int32_t featureClass) const
{
    return Lookup(Maps().border, featureClass);
}

const VectorStyle& CVectorTileStyleSheet::GetTransportStyle(int32_t featureClass) const
{
    return Lookup(Maps().transport, featureClass);
}

// Returns a copy of the colour, unlike the style getters, which return references. The role is
// matched directly without touching the maps, and an unknown role gives the same red as an unknown
// class.
NColor CVectorTileStyleSheet::GetColour(int32_t role) const
{
    switch (role)
    {
    case kVectorColourLand:
        return LandBeige;
    case kVectorColourWater:
        return WaterBlue;
    case kVectorColourText:
        return TextGrey;
    case kVectorColourHalo:
        return HaloWhite;
    case kVectorColourCasing:
        return CasingBrown;
    case kVectorColourRailway:
        return RailGrey;
    default:
        return Red;
    }
}
