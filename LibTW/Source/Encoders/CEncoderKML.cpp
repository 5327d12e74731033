/*
 * Turns waypoints, routes and tracks into KML text, and reads KML or KMZ data back into waypoints
 * and tracks. Encode picks an append function by object class, and these build up one string that
 * is then wrapped in the document's start and end. Decode unpacks, parses into a node tree, has
 * CollectCandidates list the placemarks and then makes at most one feature of each through
 * ReadPlacemark and ReadGeometry. CanDecode and Decode share the last unpacked archive, which
 * Decode clears again. The schema map is refilled by each Decode before the tree is walked,
 * because the walk depends on it.
 */
#include "CEncoderKML.h"

#include "CEncoderGPX.h"

#include "LibGeoString.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "CUnitConverter.h"
#include "CZipFile.h"
#include "NBundle.h"
#include "NDebug.h"
#include "NPreferences.h"
#include "NTextUtilities.h"
#include "NXMLNode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

const NString CEncoderKML::kIconLocationKey = "KMLIconLocation";
const NString CEncoderKML::kDefaultIconLocation = "https://maps.google.com/mapfiles/kml/";

namespace
{
const char kDocumentStart[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<kml xmlns=\"http://earth.google.com/kml/2.1\">\n"
                              "<Document>\n";
const char kDocumentEnd[] = "</Document>\n</kml>\n";

// Icon paths are relative: callers put the icon location straight in front of them, so they carry
// no leading slash.
const char kStepIcon[] = "pal4/icon31.png";
const char kDefaultIcon[] = "pushpin/ylw-pushpin.png";

struct IconEntry
{
    int32_t type;
    const char* path;
};

// Waypoint types (symbol numbers) with an icon of their own, ascending.
const IconEntry kIcons[] = {
    {2, "pal2/icon48.png"},
    {8, "pal2/icon7.png"},
    {9, "pal3/icon21.png"},
    {17, "pal4/icon15.png"},
    {35, "pal2/icon22.png"},
    {36, "pal4/icon51.png"},
    {53, "pal4/icon55.png"},
    {57, "pal2/icon21.png"},
    {58, "pal2/icon12.png"},
    {59, "pal2/icon4.png"},
    {60, "pal2/icon5.png"},
    {65, "pal3/icon48.png"},
    {67, "pal2/icon20.png"},
    {75, "pal3/icon39.png"},
    {80, "pal3/icon29.png"},
    {83, "paddle/O.png"},
    {84, "paddle/1.png"},
    {85, "paddle/2.png"},
    {86, "paddle/3.png"},
    {87, "paddle/4.png"},
    {88, "paddle/5.png"},
    {89, "paddle/6.png"},
    {90, "paddle/7.png"},
    {91, "paddle/8.png"},
    {92, "paddle/9.png"},
    {100, "pushpin/blue-pushpin.png"},
    {102, "pushpin/grn-pushpin.png"},
    {103, "paddle/pink-circle.png"},
    {104, "pushpin/red-pushpin.png"},
    {105, "paddle/wht-circle.png"},
    {106, "paddle/ylw-circle.png"},
    {108, "pal3/icon35.png"},
    {110, "pal2/icon19.png"},
    {113, "pal2/icon3.png"},
    {116, "pal2/icon32.png"},
    {120, "pal3/icon18.png"},
    {123, "pal4/icon54.png"},
    {136, "pal2/icon50.png"},
    {142, "pal4/icon7.png"},
    {151, "shapes/target.png"},
};

// Copies by explicit length, not up to a terminator. A string that yields no bytes adds nothing.
void Append(std::string& text, const NString& value)
{
    size_t size = 0;
    const char* bytes = value.GetUTF8(&size);
    if (bytes != nullptr)
        text.append(bytes, size);
}

// "%.8f,%.8f,%.8f" of longitude, latitude and altitude.
void AppendTuple(std::string& text, const CCoordinate& coordinate)
{
    // KML puts longitude first, the reverse of CCoordinate's constructor. Latitude 52.5, longitude
    // 13.4 and altitude 34 become "13.40000000,52.50000000,34.00000000".
    CFeatureEncoder::AppendFixed(text, coordinate.GetLongitude(), 8);
    text += ',';
    CFeatureEncoder::AppendFixed(text, coordinate.GetLatitude(), 8);
    text += ',';
    CFeatureEncoder::AppendFixed(text, coordinate.GetAltitude(), 8);
}

// A name or description line of a placemark (indented by eight spaces). An
// empty one is written as the writer has always left it: its first four
// spaces stay, so the next line gains their indent.
void AppendPlacemarkText(std::string& text, const char* element, const NString& value)
{
    if (value.IsEmpty())
    {
        // No line break follows, so after an empty name the description line starts with 4 + 8 =
        // 12 spaces.
        text += "    ";
        return;
    }
    text += "        <";
    text += element;
    text += "><![CDATA[";
    // The value must be escaped before it is wrapped: a "]]>" inside it would close the section
    // early and leave the rest to be parsed as markup.
    Append(text, CFeatureEncoder::EscapeCData(value));
    text += "]]></";
    text += element;
    text += ">\n";
}

// A name or description line of a route folder (indented by four spaces);
// an empty one is left out.
void AppendFolderText(std::string& text, const char* element, const NString& value)
{
    if (value.IsEmpty())
        return;
    text += "    <";
    text += element;
    text += "><![CDATA[";
    Append(text, CFeatureEncoder::EscapeCData(value));
    text += "]]></";
    text += element;
    text += ">\n";
}

// The four white space characters of XML, tested directly so that the C locale setting has no
// influence.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One number as "%lf" reads it: leading white space skipped, then a signed
// decimal number in the C locale. Advances past it.
bool ScanNumber(const char*& at, const char* end, double& value)
{
    // Works on a copy, so a failed scan leaves the caller's position where it was.
    const char* p = at;
    while (p < end && IsSpace(*p))
        p++;
    // from_chars takes no leading plus, so one is stepped over here. In "+-5" the plus stays,
    // which makes from_chars refuse the text instead of reading -5.
    if (p < end && *p == '+' && p + 1 < end && *(p + 1) != '-')
        p++;
    // A number out of double's range is an error here, but the words "inf" and "nan" are accepted.
    // That is why ParseCoordinates tests for finite values afterwards.
    auto [last, error] = std::from_chars(p, end, value, std::chars_format::general);
    if (error != std::errc())
        return false;
    at = last;
    return true;
}

// "%lf,%lf,%lf" over the tuple: the number of values read.
int ScanTuple(const char* at, const char* end, double values[3])
{
    // The count rises only after a number has been read, so it also tells which values are set.
    // "13.4,52.5" gives 2, "13.4,52.5,x" gives 2 as well, and text after a third number is
    // ignored.
    int count = 0;
    for (; count < 3; count++)
    {
        if (count > 0)
        {
            // The comma must follow the number directly; white space is skipped only after it, by
            // ScanNumber.
            if (at >= end || *at != ',')
                break;
            at++;
        }
        if (!ScanNumber(at, end, values[count]))
            break;
    }
    return count;
}

bool SameBytes(const NData& held, const NData& data)
{
    // Compares the buffer's address and size, not its contents, so the test costs nothing on large
    // archives. Equal bytes at another address count as different and are unpacked again. The size
    // test keeps an empty cache from matching empty data.
    return !data.IsReferring() && held.GetSize() == data.GetSize() && held.GetSize() > 0 &&
           held.GetBytes() == data.GetBytes();
}
} // namespace

CEncoderKML::CEncoderKML() = default;

CEncoderKML::~CEncoderKML() = default;

bool CEncoderKML::CanEncode(const NUTI& type) const
{
    return type.ConformsTo(NUTI("public.kml")) || type.ConformsTo(NUTI("public.kmz"));
}

bool CEncoderKML::CanDecode(const NData& data)
{
    // The unpacked text stays in the cache, so a Decode of the same data need not open the archive
    // again.
    const NData kml = ReadZippedKml(data);
    if (CanDecodeXML(kml, "kml"))
        return true;
    NStatus status = kNoErr;
    // The second attempt is for a root with a prefix. The tree is built only to answer the
    // question, and the pointer frees it on return; the status is not passed on.
    std::unique_ptr<NXMLNode> root(DecodePrefixedRoot(kml, status));
    return root != nullptr;
}

// Writing ---------------------------------------------------------------------

NString CEncoderKML::GetIconPath(int32_t type)
{
    // A plain search for the exact number: type 8 gives "pal2/icon7.png", while type 7 has no
    // entry and gets the default pushpin.
    for (const IconEntry& entry : kIcons)
        if (entry.type == type)
            return entry.path;
    return kDefaultIcon;
}

NString CEncoderKML::GetIconLocation()
{
    NPreferences* preferences = NPreferences::Get();
    // A setting that is missing and one that is present but empty both lead to the default. The
    // result is joined to icon paths without a separator, so a location has to end with its own
    // slash.
    NString location =
        preferences->HasValue(kIconLocationKey) ? preferences->GetValueString(kIconLocationKey) : NString();
    return location.IsEmpty() ? kDefaultIconLocation : location;
}

NStatus CEncoderKML::Encode(NData& output, const std::vector<CLibraryObject*>& objects)
{
    // Read once here, so all waypoints of an export use the same location without a lookup for
    // each. AppendRoute fetches it for itself.
    NString iconLocation = GetIconLocation();
    return EncodeObjects(
        output, objects,
        [&](CLibraryObject* object, std::string& text)
        {
            // The casts below are unchecked and rely on GetClass matching the object's real type.
            // A new class needs its own case.
            switch (object->GetClass())
            {
            case kLibraryClassRoute:
                AppendRoute(static_cast<CFeatureRoute*>(object), text);
                break;
            case kLibraryClassTrack:
                AppendTrack(static_cast<CFeatureTrack*>(object), text);
                break;
            case kLibraryClassWaypoint:
            {
                auto* waypoint = static_cast<CFeatureWaypoint*>(object);
                AppendPlacemark(waypoint->GetName(), waypoint->GetDescription(),
                                iconLocation + GetIconPath(waypoint->GetType()), waypoint->GetCoordinate(),
                                text);
                break;
            }
            // Objects of other classes add no text and raise no error.
            default:
                break;
            }
        },
        [](const std::string& body) { return kDocumentStart + body + kDocumentEnd; });
}

void CEncoderKML::AppendPlacemark(const NString& name, const NString& description, const NString& icon,
                                  const CCoordinate& coordinate, std::string& text)
{
    text += "    <Placemark>\n";
    AppendPlacemarkText(text, "name", name);
    AppendPlacemarkText(text, "description", description);
    text += "        <Style>\n"
            "            <IconStyle>\n"
            "                <Icon>\n"
            "                <href>";
    // The location is a setting and the path ours, but keep the element
    // well-formed whatever the setting holds.
    Append(text, NTextUtilities::EncodeEntities(icon));
    text += "</href>\n"
            "                </Icon>\n"
            "            </IconStyle>\n"
            "        </Style>\n"
            "        <Point>\n"
            "            <coordinates>";
    // Unlike in the line strings, there is exactly one tuple, with no space after it.
    AppendTuple(text, coordinate);
    text += "</coordinates>\n"
            "        </Point>\n"
            "    </Placemark>\n";
}

void CEncoderKML::AppendTrack(CFeatureTrack* track, std::string& text) const
{
    text += "    <Placemark>\n";
    AppendPlacemarkText(text, "name", track->GetName());
    AppendPlacemarkText(text, "description", track->GetDescription());
    // KML colours are written alpha, blue, green, red: AAE500E5 has alpha AA (about two thirds
    // opaque), equal blue and red and no green, which is a magenta.
    text += "        <Style>\n"
            "            <LineStyle>\n"
            "                <color>AAE500E5</color>\n"
            "                <width>6</width>\n"
            "            </LineStyle>\n"
            "        </Style>\n"
            "        <MultiGeometry>\n";
    // Each segment becomes its own line string, so gaps between segments are not bridged.
    // ReadGeometry turns each line string back into one segment, and one without coordinates is
    // dropped there. Sample times are not written.
    for (CTrackSegment* segment : track->GetSegments())
    {
        text += "        <LineString>\n"
                "            <coordinates>";
        for (const CTrackSample* sample : segment->GetSamples())
        {
            AppendTuple(text, sample->GetCoordinate());
            // The space separates tuples. The one left after the last tuple does no harm, since
            // ParseCoordinates skips white space at the end.
            text += ' ';
        }
        text += "</coordinates>\n"
                "        </LineString>\n";
    }
    text += "        </MultiGeometry>\n"
            "    </Placemark>\n";
}

void CEncoderKML::AppendRoute(CFeatureRoute* route, std::string& text) const
{
    CUnitConverter* units = CUnitConverter::GetShared();
    NString iconLocation = GetIconLocation();

    NString summary;
    summary.Format(GetLibGeoString("KMLRouteSummary", "Distance %@, time %@"),
                   units->FormatDistance(route->GetDistance()),
                   units->FormatDuration(NDate(route->GetDuration())));
    NString distanceFormat = GetLibGeoString("KMLRouteDistance", "%@");

    // Placemarks and line coordinates come from the same walk over the segments but stand in
    // different places of the folder, so they are gathered in two strings and joined at the end.
    std::string placemarks;
    std::string coordinates;
    for (CRouteSegment* segment : route->GetSegments())
    {
        // The paths of all segments run on in one list, so the route is drawn as a single unbroken
        // line.
        for (const CCoordinate& coordinate : segment->GetPath())
        {
            AppendTuple(coordinates, coordinate);
            coordinates += ' ';
        }

        std::vector<RouteDirection> directions = segment->GetDirections();
        CRoutePoint* point = segment->GetRoutePoint();
        if (point != nullptr)
            AppendPlacemark(point->GetDisplayName(true),
                            directions.empty() ? NString() : directions.front().text,
                            iconLocation + GetIconPath(point->GetType()), point->GetCoordinate(), placemarks);
        // Starts at 1 because the first direction's text already serves as the route point's
        // description. A route point with three directions thus gives one placemark of its own and
        // two step placemarks, each described by its distance.
        for (size_t n = 1; n < directions.size(); n++)
        {
            NString distance;
            distance.Format(distanceFormat, units->FormatDistance(directions[n].distance));
            AppendPlacemark(directions[n].text, distance, iconLocation + kStepIcon, directions[n].coordinate,
                            placemarks);
        }
    }

    NString name = route->GetName();
    NString description = route->GetDescription();
    text += "    <Folder>\n";
    AppendFolderText(text, "name", name);
    AppendFolderText(text, "description", description);
    text += placemarks;
    text += "    <Placemark>\n"
            "        <name>Route</name>\n";
    // The empty description that the folder did not take is the summary's.
    if (summary.IsEmpty() && !description.IsEmpty())
        text += "    ";
    else
    {
        text += "        <description><![CDATA[";
        Append(text, EscapeCData(summary));
        text += "]]></description>\n";
    }
    // Same colour order as for tracks: 7FC80064 is about half opaque, with more blue than red and
    // no green.
    text += "        <Style>\n"
            "            <LineStyle>\n"
            "                <color>7FC80064</color>\n"
            "                <width>6</width>\n"
            "            </LineStyle>\n"
            "        </Style>\n"
            "        <LineString>\n"
            "            <coordinates>";
    // The line follows the point placemarks inside the same folder, so the coordinates gathered in
    // the loop are only used now.
    text += coordinates;
    text += "</coordinates>\n"
            "        </LineString>\n"
            "    </Placemark>\n"
            "    </Folder>\n";
}

// Unpacking -------------------------------------------------------------------

NData CEncoderKML::ReadZippedKml(const NData& data)
{
    // "PK" and the bytes 3 and 4, the mark of a zip local file header.
    static const uint8_t kSignature[4] = {0x50, 0x4B, 0x03, 0x04};
    if (data.GetSize() >= 4 && std::memcmp(data.GetBytes(), kSignature, 4) != 0)
        return data;
    // Tested after the signature, so plain KML never touches the cache.
    if (SameBytes(mZipInput, data))
        return mZipOutput;

    NData result;
    CZipFile archive;
    if (archive.Open(data) == kNoErr)
    {
        // Entries are tried in the order the archive lists them, and the search ends at the first
        // match even if that entry yields no data.
        for (const NString& name : archive.GetEntryNames())
            if (name.EndsWith(".kml", kNStringNoCase))
            {
                result = archive.ReadEntry(name);
                break;
            }
        archive.Close();
    }

    // An empty result is remembered too, so an archive that does not open is not tried a second
    // time by the next call. Data that is only referring is never kept, in line with SameBytes,
    // which never matches it.
    if (!data.IsReferring())
    {
        mZipInput = data;
        mZipOutput = result;
    }
    return result;
}

// Reading ---------------------------------------------------------------------

namespace
{
// The namespaces of KML's versions, and of Google's extensions.
const char* const kKmlNamespaces[] = {
    "http://www.opengis.net/kml/2.2",  "http://www.opengis.net/kml/2.3",  "http://earth.google.com/kml/2.0",
    "http://earth.google.com/kml/2.1", "http://earth.google.com/kml/2.2",
};
const char kExtensionNamespace[] = "http://www.google.com/kml/ext/2.2";

// The namespace a prefix is bound to where the node stands: the nearest
// "xmlns:prefix" declaration on it or an ancestor; empty when unbound.
NString FindNamespace(const NXMLNode* node, const NString& prefix)
{
    // The walk upward lets a declaration on the root serve the whole document, while a nearer one
    // overrides it. An empty declaration is passed over and the search goes on to the ancestors.
    const NString attribute = NString("xmlns:") + prefix;
    for (; node != nullptr; node = node->GetParent())
        if (node->IsType(kNXMLNodeElement))
        {
            NString uri = node->GetAttribute(attribute);
            if (!uri.IsEmpty())
                return uri;
        }
    return NString();
}

// A KML tuple list of "gx:coord" or "coord": "lon lat [alt]" separated by
// white space. False when it is not two or three numbers.
bool ParseTrackCoordinate(const NString& text, double values[3])
{
    size_t size = 0;
    const char* at = text.GetUTF8(&size);
    if (at == nullptr)
        return false;
    const char* end = at + size;
    int count = 0;
    // Set beforehand, so a pair without altitude gets 0: "13.4 52.5" gives 13.4, 52.5 and 0.
    values[2] = 0.0;
    while (at < end)
    {
        while (at < end && IsSpace(*at))
            at++;
        const char* start = at;
        while (at < end && !IsSpace(*at))
            at++;
        // An empty token occurs only when the text ends in white space; it is not an error.
        if (start == at)
            break;
        // The count is tested first, which keeps a fourth token from being stored past the end of
        // the array. "13.4 52.5 34 1" is refused as a whole.
        if (count == 3 || !CFeatureEncoder::ParseAnyNumber(start, at, values[count]))
            return false;
        count++;
    }
    return count >= 2;
}

// Both tests expect a name from GetKmlName, which has already turned any prefix bound to the
// extension namespace into "gx:".
bool IsTrack(const NString& name) { return name == "gx:Track" || name == "Track"; }
bool IsMultiTrack(const NString& name) { return name == "gx:MultiTrack" || name == "MultiTrack"; }
} // namespace

NString CEncoderKML::GetKmlName(const NXMLNode* node)
{
    // Null and non-element nodes get an empty name, so callers can compare the result without
    // testing the node first.
    if (node == nullptr || !node->IsType(kNXMLNodeElement))
        return NString();
    NString name = node->GetName();
    size_t size = 0;
    const char* bytes = name.GetUTF8(&size);
    const char* colon = bytes != nullptr ? static_cast<const char*>(memchr(bytes, ':', size)) : nullptr;
    // An unprefixed name is taken as it is; its default namespace is not looked at.
    if (colon == nullptr)
        return name;

    const NString prefix(bytes, NIndex(colon - bytes), kNStringEncodingUTF8);
    const NString local(colon + 1, NIndex(bytes + size - colon - 1), kNStringEncodingUTF8);
    // If "k" is bound to the KML 2.2 namespace, "k:Placemark" reads as "Placemark". If "g" is
    // bound to the extension namespace, "g:Track" reads as "gx:Track".
    const NString uri = FindNamespace(node, prefix);
    for (const char* kml : kKmlNamespaces)
        if (uri == kml)
            return local;
    // Files often use "gx:" without declaring it.
    if (uri == kExtensionNamespace || (uri.IsEmpty() && prefix == "gx"))
        return NString("gx:") + local;
    // Keeping the foreign prefix matters: otherwise an "atom:name" would pass for KML's own
    // "name".
    return name;
}

const NXMLNode* CEncoderKML::GetKmlChild(const NXMLNode* node, const NString& name)
{
    if (node == nullptr)
        return nullptr;
    // Looks at direct children only, so a name deeper inside a geometry or style is not mistaken
    // for the placemark's.
    for (const NXMLNode* child : node->GetChildren())
        if (child->IsType(kNXMLNodeElement) && GetKmlName(child) == name)
            return child;
    return nullptr;
}

NXMLNode* CEncoderKML::DecodePrefixedRoot(const NData& kml, NStatus& status)
{
    // Only text that names a prefixed element "…:kml" near its start is
    // parsed a second time.
    const size_t probed = std::min<size_t>(size_t(kml.GetSize()), 4096);
    const uint8_t* bytes = kml.GetBytes(0);
    if (bytes == nullptr || memmem(bytes, probed, ":kml", 4) == nullptr)
        return nullptr;
    // The second parse has its own status, so when no root is found the caller keeps the one from
    // its first attempt.
    NStatus parsed = kNoErr;
    NXMLNode* document = DecodeXML(kml, NString(), parsed);
    if (document == nullptr)
        return nullptr;
    NXMLNode* root = nullptr;
    for (NXMLNode* child : document->GetChildren())
        if (GetKmlName(child) == "kml")
        {
            root = child;
            break;
        }
    if (root != nullptr)
    {
        // The root must be detached before the document is deleted, or it would be freed along
        // with it. From here on the caller owns it.
        document->RemoveChild(root, false);
        status = kNoErr;
    }
    delete document;
    return root;
}

std::vector<CCoordinate> CEncoderKML::ParseCoordinates(const NString& text, int64_t item)
{
    std::vector<CCoordinate> coordinates;
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    if (bytes == nullptr)
        return coordinates;
    const char* end = bytes + size;
    const char* at = bytes;
    while (at < end)
    {
        while (at < end && IsSpace(*at))
            at++;
        if (at == end)
            break;
        // A tuple runs to the next white space that does not follow a comma.
        const char* start = at;
        while (at < end)
        {
            if (IsSpace(*at))
            {
                // Looking one character back stays inside the text, because a tuple starts with a
                // character that is not white space. "13.4, 52.5 13.5,52.6" is cut into "13.4,
                // 52.5" and "13.5,52.6", whereas "13.4 ,52.5" falls into two pieces that are both
                // skipped.
                if (at[-1] != ',')
                    break;
                while (at < end && IsSpace(*at))
                    at++;
                continue;
            }
            at++;
        }
        double values[3] = {0.0, 0.0, 0.0};
        int count = ScanTuple(start, at, values);
        // One unreadable tuple is dropped and the rest of the list is still read.
        if (count < 2)
            continue;
        double altitude = count == 3 ? values[2] : 0.0;
        // Values are stored longitude first, hence the swapped indices. Item 0 means no placemark
        // number is known: AcceptCoordinate is then not called, and only the finite test below
        // applies.
        if (!std::isfinite(altitude) || (item > 0 && !AcceptCoordinate("KML", item, values[1], values[0])))
            continue;
        if (!std::isfinite(values[0]) || !std::isfinite(values[1]))
            continue;
        coordinates.emplace_back(values[1], values[0], altitude);
    }
    return coordinates;
}

NStatus CEncoderKML::Decode(const NData& data, std::vector<CFeature*>& features)
{
    // Parsing fills the first half of the progress range and the placemarks the second.
    BeginProgress(0.0f);
    SetProgressRange(0.0f, 0.5f);

    NStatus status = kNoErr;
    const NData kml = ReadZippedKml(data);
    NXMLNode* root = DecodeXML(kml, "kml", status);
    if (root == nullptr)
        root = DecodePrefixedRoot(kml, status);
    // The local copy of the text is all that is needed from here. Clearing before the test for a
    // root means a failed import does not hold on to the archive either.
    mZipInput.Clear();
    mZipOutput.Clear();
    if (root == nullptr)
    {
        EndProgress(1.0f);
        // A parse can end without an error and still give no kml root; that must not be reported
        // as success.
        return status != kNoErr ? status : kNErrMalformed;
    }

    // Schemas of an earlier document must not apply to this one. Placemark is entered as its own
    // kind, so one lookup covers both it and the elements declared by schemas.
    mSchemas.clear();
    mSchemas["Placemark"] = "Placemark";
    // These pointers belong to the tree under root, which therefore has to live until the loop
    // below is done.
    std::vector<const NXMLNode*> candidates;
    CollectCandidates(root, candidates);

    SetProgressRange(0.5f, 0.5f);
    NIndex count = NIndex(candidates.size());
    size_t read = 0;
    // A non-zero result from UpdateProgress ends the loop. Features already appended stay in the
    // caller's list.
    for (NIndex n = 0; n < count && status == kNoErr; n++)
    {
        // Numbers start at 1 for the log, and also because 0 would switch off the position check
        // in ParseCoordinates.
        CFeature* feature = ReadPlacemark(candidates[size_t(n)], n + 1);
        if (feature != nullptr)
        {
            features.push_back(feature);
            read++;
        }
        status = UpdateProgress(n, count);
    }

    // Placemarks of which none could be read are not a successful import.
    if (status == kNoErr && count > 0 && read == 0)
    {
        // A document with no placemarks at all succeeds and adds nothing. A stopped import keeps
        // the status that stopped it.
        NDebug::Get().LogFormat(__FILE__, __LINE__,
                                "KML import: none of %lld placemarks has a readable geometry",
                                static_cast<long long>(count));
        status = kNErrNotSupported;
    }

    EndProgress(1.0f);
    delete root;
    return status;
}

void CEncoderKML::CollectCandidates(const NXMLNode* root, std::vector<const NXMLNode*>& candidates)
{
    // Depth first in document order (schemas count for what follows them),
    // with an explicit stack rather than recursion.
    std::vector<std::pair<const NXMLNode*, size_t>> stack = {{root, 0}};
    while (!stack.empty())
    {
        // The node is copied and the index advanced before anything is pushed, as emplace_back may
        // move the stack's storage and leave a reference into it dangling.
        const NXMLNode* node = stack.back().first;
        size_t index = stack.back().second++;
        if (index >= node->GetChildren().size())
        {
            stack.pop_back();
            continue;
        }
        const NXMLNode* child = node->GetChildren()[index];
        if (!child->IsType(kNXMLNodeElement))
            continue;
        NString name = GetKmlName(child);
        // Only these two containers are entered; a candidate's own children are left to
        // ReadGeometry. After a Schema named "Trail" with parent "Placemark", a later "Trail"
        // element is found in the map and collected.
        if (name == "Document" || name == "Folder")
            stack.emplace_back(child, 0);
        else if (name == "Schema" && child->GetAttribute("parent") == "Placemark")
            mSchemas[child->GetAttribute("name")] = "Placemark";
        else if (mSchemas.find(name) != mSchemas.end())
            candidates.push_back(child);
    }
}

CFeature* CEncoderKML::ReadPlacemark(const NXMLNode* placemark, int64_t item) const
{
    // The geometry is read first, so a placemark without a usable one is dropped before any text
    // is looked up.
    CFeature* feature = ReadGeometry(placemark, item);
    if (feature == nullptr)
        return nullptr;

    // The first text that is not empty wins, in the order Snippet, address, description. Only the
    // last has its entities decoded once more after parsing.
    NString description = GetNodeValue(GetKmlChild(placemark, "Snippet"));
    if (description.IsEmpty())
        description = GetNodeValue(GetKmlChild(placemark, "address"));
    if (description.IsEmpty())
        description = NTextUtilities::DecodeEntities(GetNodeValue(GetKmlChild(placemark, "description")));

    feature->SetName(GetNodeValue(GetKmlChild(placemark, "name")));
    feature->SetDescription(description);
    return feature;
}

CFeature* CEncoderKML::ReadGeometry(const NXMLNode* element, int64_t item)
{
    // Takes either a geometry or an element that contains one. A placemark matches none of the
    // names tested first and goes on to the search among its children.
    const NString name = GetKmlName(element);
    if (name == "MultiGeometry" || name == "GeometryCollection")
    {
        // The first usable geometry: a point that comes before any line or
        // track, else the lines and tracks. Tracks carry times, so where
        // both are present the tracks are read and the lines left.
        CFeatureTrack* lines = nullptr;
        CFeatureTrack* tracks = nullptr;
        // All line strings add segments to one track and all timed tracks to another. A point is
        // considered only while both are still null, so returning it leaves nothing to free; an
        // unreadable point lets the loop go on.
        for (const NXMLNode* child : element->GetChildren())
        {
            const NString kind = GetKmlName(child);
            if (kind == "LineString")
                ReadLineString(child, lines, item);
            else if (IsTrack(kind) || IsMultiTrack(kind))
                ReadTrack(child, tracks, item);
            else if (kind == "Point" && lines == nullptr && tracks == nullptr)
                if (CFeatureWaypoint* waypoint = ReadPoint(child, item))
                    return waypoint;
        }
        if (tracks != nullptr)
        {
            // The lines were built before it was known that tracks exist, and nobody else owns
            // them.
            delete lines;
            return tracks;
        }
        return lines;
    }
    if (name == "Point")
        return ReadPoint(element, item);
    if (name == "LineString" || IsTrack(name) || IsMultiTrack(name))
    {
        CFeatureTrack* track = nullptr;
        if (name == "LineString")
            ReadLineString(element, track, item);
        else
            ReadTrack(element, track, item);
        return track;
    }

    // Here the order of this list decides, not that of the document: a placemark holding a line
    // string and then a point gives the waypoint. Only the first child of each kind is tried, and
    // an unusable one passes the turn to the next kind. Each name listed is handled by the
    // branches above, so the recursion goes one level deep.
    for (const char* kind : {"MultiGeometry", "GeometryCollection", "Point", "gx:MultiTrack", "MultiTrack",
                             "gx:Track", "Track", "LineString"})
    {
        const NXMLNode* child = GetKmlChild(element, kind);
        if (child == nullptr)
            continue;
        if (CFeature* feature = ReadGeometry(child, item))
            return feature;
    }
    return nullptr;
}

CFeatureWaypoint* CEncoderKML::ReadPoint(const NXMLNode* point, int64_t item)
{
    std::vector<CCoordinate> coordinates =
        ParseCoordinates(GetNodeValue(GetKmlChild(point, "coordinates")), item);
    // Null tells ReadGeometry to try another geometry. When several tuples are given, the first
    // readable one is the position.
    if (coordinates.empty())
        return nullptr;
    auto* waypoint = new CFeatureWaypoint();
    waypoint->SetCoordinate(coordinates.front());
    return waypoint;
}

void CEncoderKML::AddSegment(std::vector<CTrackSample*>& samples, CFeatureTrack*& track)
{
    // No samples means no segment and no new track, so a track pointer that is still null shows
    // that nothing was readable.
    if (samples.empty())
        return;
    auto* segment = new CTrackSegment();
    segment->SetSamples(samples);
    if (track == nullptr)
        track = new CFeatureTrack();
    // Inserting at the end keeps the segments in document order.
    track->InsertSegment(segment, kSegmentIndexEnd);
}

bool CEncoderKML::ReadLineString(const NXMLNode* lineString, CFeatureTrack*& track, int64_t item)
{
    std::vector<CCoordinate> coordinates =
        ParseCoordinates(GetNodeValue(GetKmlChild(lineString, "coordinates")), item);
    // The track is left untouched, so segments read from earlier line strings remain.
    if (coordinates.empty())
        return false;
    std::vector<CTrackSample*> samples;
    samples.reserve(coordinates.size());
    for (const CCoordinate& coordinate : coordinates)
    {
        auto* sample = new CTrackSample();
        sample->SetCoordinate(coordinate);
        samples.push_back(sample);
    }
    AddSegment(samples, track);
    return true;
}

bool CEncoderKML::ReadTrack(const NXMLNode* element, CFeatureTrack*& track, int64_t item)
{
    // A multi-track holds one segment per track.
    if (IsMultiTrack(GetKmlName(element)))
    {
        bool read = false;
        // The call stands left of the "or" on purpose: the other way round, the first successful
        // track would keep the later ones from being read.
        for (const NXMLNode* child : element->GetChildren())
            if (IsTrack(GetKmlName(child)))
                read = ReadTrack(child, track, item) || read;
        return read;
    }

    // The n-th "when" is the time of the n-th "coord" (gx:coord in the
    // extension, coord in KML 2.3).
    std::vector<const NXMLNode*> times, coords;
    // The two lists are filled independently, so times and coordinates may alternate or come as
    // two blocks.
    for (const NXMLNode* child : element->GetChildren())
    {
        const NString kind = GetKmlName(child);
        if (kind == "when")
            times.push_back(child);
        else if (kind == "gx:coord" || kind == "coord")
            coords.push_back(child);
    }
    std::vector<CTrackSample*> samples;
    samples.reserve(coords.size());
    // The index counts coordinates in the document, not samples kept, so a skipped one does not
    // shift the times. If the second of three is refused, the two samples get the first and third
    // times.
    for (size_t n = 0; n < coords.size(); n++)
    {
        double values[3];
        if (!ParseTrackCoordinate(GetNodeValue(coords[n]), values) || !std::isfinite(values[2]) ||
            !AcceptCoordinate("KML", item, values[1], values[0]))
            continue;
        auto* sample = new CTrackSample();
        sample->SetCoordinate(CCoordinate(values[1], values[0], values[2]));
        if (n < times.size())
        {
            // A zero interval is taken as no time, and the sample's time is then left unset.
            // Coordinates beyond the last "when" are kept without one too.
            const NDate time = CEncoderGPX::ParseTime(GetNodeValue(times[n]));
            if (time.GetTimeInterval() != 0.0)
                sample->SetTime(time);
        }
        samples.push_back(sample);
    }
    // Noted before AddSegment, which hands the samples over to the segment.
    const bool read = !samples.empty();
    AddSegment(samples, track);
    return read;
}
