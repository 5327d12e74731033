// Merges the objects received from a GPS device into the library. Each
// received object either matches an object of its class already in the
// library (or one received earlier in the same list), which is then updated
// from it, or is copied into a new object that the caller adds to the
// library. Received names and descriptions are converted to the user's
// preferred case first, and received routes are re-pointed at the matching
// library waypoints. Waypoints are indexed by position, and the other
// classes by their first position, so large lists against a large library
// stay linear; among several matches the first in library order wins.
#pragma once

#include "NString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CCoordinate;
class CFeature;
class CFeatureLine;
class CFeaturePolygon;
class CFeatureRoute;
class CFeatureTrack;
class CFeatureWaypoint;
class CLibraryObject;

class CLibrarySyncher
{
public:
    CLibrarySyncher();
    virtual ~CLibrarySyncher();

    // The new objects to add (owned by the caller), in the order waypoints,
    // lines, polygons, routes, tracks; matches are merged into the library's
    // objects. The library's features are those of the application library.
    std::vector<CLibraryObject*> Import(const std::vector<CLibraryObject*>& received);
    // The same against a given list of library features.
    std::vector<CLibraryObject*> Import(const std::vector<CLibraryObject*>& received,
                                        const std::vector<CFeature*>& library);

    // The text in the case the preferences ask for ("ConvertText",
    // "ConvertTextStyle"), read anew on each call.
    static NString ConvertText(const NString& text);
    // The text in the case of a style: 'caps' sentences and 'capw' words
    // (both lower the text first), 'uppr', 'lowr'; any other unchanged.
    static NString ConvertText(const NString& text, uint32_t style);

    // The library text when the received one is it cut short or differs
    // only in case, else the received one.
    static NString MergeText(const NString& libraryText, const NString& receivedText);

    // Sameness tests: latitude and longitude within 1e-9 degrees, altitude
    // ignored; names, descriptions, types and styles play no part.
    static bool IsSameCoordinate(const CCoordinate& a, const CCoordinate& b);
    static bool IsSameCoordinates(const std::vector<CCoordinate>& a, const std::vector<CCoordinate>& b);
    static bool IsSameIndexes(const std::vector<int32_t>& a, const std::vector<int32_t>& b);
    static bool IsSameWaypoint(const CFeatureWaypoint* a, const CFeatureWaypoint* b);
    static bool IsSameRoute(const CFeatureRoute* a, const CFeatureRoute* b);
    static bool IsSameTrack(const CFeatureTrack* a, const CFeatureTrack* b);
    static bool IsSameLine(const CFeatureLine* a, const CFeatureLine* b);
    static bool IsSamePolygon(const CFeaturePolygon* a, const CFeaturePolygon* b);
    // The class's test of two objects of one class; false across classes.
    static bool IsSameObject(const CLibraryObject* a, const CLibraryObject* b);

private:
    class Index;

    void ImportClass(int32_t classCode, const std::vector<CLibraryObject*>& objects,
                     std::vector<CLibraryObject*>& result);
    void ConvertObject(CLibraryObject* object);
    CLibraryObject* FindDuplicate(const CLibraryObject* received);
    void MergeObject(CLibraryObject* libraryObject, const CLibraryObject* received);
    void MergeRoute(CFeatureRoute* libraryRoute, const CFeatureRoute* received);
    void MergeWaypoint(CFeatureWaypoint* libraryWaypoint, const CFeatureWaypoint* received);
    void RelinkRoute(CLibraryObject* object);

    std::unique_ptr<Index> mIndex;
    std::map<const CLibraryObject*, CLibraryObject*> mSubstitutes;
};
