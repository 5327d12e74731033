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
// geometry of each: a point gives a waypoint, line strings and tracks
// (gx:Track, gx:MultiTrack, KML 2.3 Track and MultiTrack, with their times)
// give a track. Elements whose prefix is bound to a KML namespace read like
// unprefixed ones.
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
class CTrackSample;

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
    // With an item number (the placemark's, from 1) an impossible or
    // non-finite position is refused with a log line naming it.
    static std::vector<CCoordinate> ParseCoordinates(const NString& text, int64_t item = 0);

    // An element's name as KML reads it: the name of an unprefixed element,
    // the local name when the prefix is bound to a KML namespace (2.0 to
    // 2.3), "gx:" and the local name when it is bound to Google's extension
    // namespace (or is an undeclared "gx"), else the name as written.
    static NString GetKmlName(const NXMLNode* node);

    // The first child element of that KML name, or null.
    static const NXMLNode* GetKmlChild(const NXMLNode* node, const NString& name);

    // The setting that holds the icon location.
    static const NString kIconLocationKey;
    static const NString kDefaultIconLocation;

private:
    void AppendRoute(CFeatureRoute* route, std::string& text) const;
    void AppendTrack(CFeatureTrack* track, std::string& text) const;
    static void AppendPlacemark(const NString& name, const NString& description, const NString& icon,
                                const CCoordinate& coordinate, std::string& text);

    // The root of a document whose kml element carries a prefix bound to a
    // KML namespace ("<kml:kml>"), detached; null when there is none.
    NXMLNode* DecodePrefixedRoot(const NData& kml, NStatus& status);

    void CollectCandidates(const NXMLNode* root, std::vector<const NXMLNode*>& candidates);
    // The item-th placemark (from 1) and its geometry.
    CFeature* ReadPlacemark(const NXMLNode* placemark, int64_t item) const;
    static CFeature* ReadGeometry(const NXMLNode* element, int64_t item);
    static CFeatureWaypoint* ReadPoint(const NXMLNode* point, int64_t item);
    static bool ReadLineString(const NXMLNode* lineString, CFeatureTrack*& track, int64_t item);
    // A gx:Track or KML 2.3 Track as one segment of samples with their "when"
    // times, a gx:MultiTrack or MultiTrack as one segment per track.
    static bool ReadTrack(const NXMLNode* element, CFeatureTrack*& track, int64_t item);
    // Appends the samples (taken) as a segment, making the track when needed.
    static void AddSegment(std::vector<CTrackSample*>& samples, CFeatureTrack*& track);

    // Element name -> the element kind it stands for.
    std::map<NString, NString> mSchemas;

    // The last archive unpacked, so CanDecode and Decode of the same data
    // unpack (and parse) it once.
    NData mZipInput;
    NData mZipOutput;
};
