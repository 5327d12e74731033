// Writes waypoints, routes and tracks as a KML 2.1 document and reads KML
// documents, plain or zipped (KMZ), back into waypoints and tracks.
//
// The writer fills fixed text templates: a route becomes a folder of point
// placemarks (its route points and their further direction steps) with one
// "Route" line string, a track one placemark of line strings, a waypoint one
// point placemark whose icon follows its symbol. Names and descriptions go
// into CDATA sections that user text cannot end early.
//
// The reader walks documents and folders for placemarks (and for elements
// that a Schema declares to extend Placemark) and keeps the first usable
// geometry of each: a point gives a waypoint, line strings give a track.
// Styles, polygons and other geometries are not read. A KMZ archive is
// unpacked in memory: its first ".kml" entry, within the zip reader's size
// limits, is the document.
#pragma once

#include "CFeatureEncoder.h"
#include "CCoordinate.h"

#include <map>
#include <string>
#include <vector>

class CFeatureRoute;
class CFeatureTrack;
class CFeatureWaypoint;

class CEncoderKML : public CFeatureEncoder
{
public:
    CEncoderKML();
    ~CEncoderKML() override;

    // "public.kml" and "public.kmz" (and the types that conform to them).
    bool CanEncode(const NUTI& type) const override;

    // The data, unpacked when it is an archive, is XML with a "kml" root.
    bool CanDecode(const NData& data) override;

    // Plain KML text (no archive is written); kNoErr, kNErrMemory or the progress
    // function's non-zero result.
    NStatus Encode(NData& output, const std::vector<CLibraryObject*>& objects) override;

    // Appends the waypoints and tracks of the document; the reader's status
    // (kNErrMalformed without a "kml" root) or the progress function's non-zero result.
    NStatus Decode(const NData& data, std::vector<CFeature*>& features) override;

    // The data itself when it is at least four bytes long and does not start
    // with a zip local header; otherwise the first entry whose name ends in
    // ".kml" (any case), or empty data when the archive does not open, has no
    // such entry or the entry cannot be read.
    NData ReadZippedKml(const NData& data);

    // The icon of a waypoint type, below the icon location.
    static NString GetIconPath(int32_t type);

    // The icon location setting (scheme, host and "/mapfiles/kml/"), or its
    // default when it is not set.
    static NString GetIconLocation();

    // The positions of a KML coordinates text: tuples "lon,lat[,alt]"
    // separated by white space (white space right after a comma stays inside
    // the tuple). Tuples that are not two or three finite numbers are skipped.
    static std::vector<CCoordinate> ParseCoordinates(const NString& text);

    // The setting that holds the icon location.
    static const NString kIconLocationKey;
    static const NString kDefaultIconLocation;

private:
    void AppendRoute(CFeatureRoute* route, std::string& text) const;
    void AppendTrack(CFeatureTrack* track, std::string& text) const;
    static void AppendPlacemark(const NString& name, const NString& description, const NString& icon,
                                const CCoordinate& coordinate, std::string& text);

    void CollectCandidates(const NXMLNode* root, std::vector<const NXMLNode*>& candidates);
    CFeature* ReadPlacemark(const NXMLNode* placemark) const;
    static CFeature* ReadGeometry(const NXMLNode* element);
    static CFeatureWaypoint* ReadPoint(const NXMLNode* point);
    static bool ReadLineString(const NXMLNode* lineString, CFeatureTrack*& track);

    // Element name -> the element kind it stands for.
    std::map<NString, NString> mSchemas;

    // The last archive unpacked, so CanDecode and Decode of the same data
    // unpack (and parse) it once.
    NData mZipInput;
    NData mZipOutput;
};
