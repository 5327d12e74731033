/*
 * Writes waypoints as XML text and reads them back through a parsed node tree. Encode hands
 * EncodeObjects two callbacks: one appends the text of a waypoint, the other wraps the collected
 * body in the root element. Decode parses the whole document first, then turns the root's waypoint
 * children into objects held in a local list. The caller's list is touched only after the whole
 * pass has succeeded, so a failed or stopped Decode leaves it as it was.
 */
#include "CEncoderLoc.h"

#include "CFeatureWaypoint.h"
#include "NTextUtilities.h"
#include "NXMLNode.h"

#include <string>

namespace
{
// The length comes from GetUTF8, so the append goes by count and does not end at a zero byte as it
// would for a plain C string.
void AppendText(std::string& output, const NString& text)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    output.append(bytes, size);
}
} // namespace

bool CEncoderLoc::CanEncode(const NUTI& type) const { return type.ConformsTo(NUTI("public.loc")); }

bool CEncoderLoc::CanDecode(const NData& data) { return CanDecodeXML(data, "loc"); }

// The empty name text and the empty link are left out by choosing the
// template pieces, so nothing in the waypoint's own texts is ever removed.
// Texts from outside files may hold any character: the id and the link are
// escaped, and the CDATA text cannot end its section early.
NString CEncoderLoc::FormatWaypoint(const CFeatureWaypoint* waypoint)
{
    std::string text = "<waypoint>\n    <name id=\"";
    AppendText(text, NTextUtilities::EncodeEntities(waypoint->GetName()));
    text += "\">";
    const NString description = waypoint->GetDescription();
    if (!description.IsEmpty())
    {
        text += "<![CDATA[";
        AppendText(text, EscapeCData(description));
        text += "]]>";
    }
    text += "</name>\n    <coord lat=\"";
    const CCoordinate c = waypoint->GetCoordinate();
    AppendFixed(text, c.GetLatitude(), 8);
    text += "\" lon=\"";
    AppendFixed(text, c.GetLongitude(), 8);
    text += "\"/>\n    <type>Geocache</type>\n";
    const NString url = waypoint->GetUrl();
    if (!url.IsEmpty())
    {
        text += "    <link>";
        AppendText(text, NTextUtilities::EncodeEntities(url));
        text += "</link>\n";
    }
    text += "</waypoint>\n";
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

NStatus CEncoderLoc::Encode(NData& output, const std::vector<CLibraryObject*>& objects)
{
    return EncodeObjects(
        output, objects,
        [](CLibraryObject* object, std::string& text)
        {
            // The class test is what makes the cast below valid. Objects of other classes add no
            // text.
            if (object->IsClass(kLibraryClassWaypoint))
                AppendText(text, FormatWaypoint(static_cast<const CFeatureWaypoint*>(object)));
        },
        [](const std::string& body)
        {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<loc version=\"1.0\" "
                   "creator=\"Tarnwick\">\n" +
                   body + "</loc>\n";
        });
}

CCoordinate CEncoderLoc::ReadCoordinate(const NXMLNode* element)
{
    // The parse results are not checked, so these zeros stand in for a missing value: a coord
    // element with only lat="12.5" reads as 12.5, 0.
    double latitude = 0.0, longitude = 0.0;
    ParseAnyNumber(GetNodeValue(element, "lat"), latitude);
    ParseAnyNumber(GetNodeValue(element, "lon"), longitude);
    return CCoordinate(latitude, longitude, 0.0);
}

CFeatureWaypoint* CEncoderLoc::ReadWaypoint(const NXMLNode* element, int64_t item)
{
    const CCoordinate coordinate = ReadCoordinate(GetChildElement(element, "coord"));
    // The position is tested before the waypoint is allocated, so a refusal has nothing to free.
    if (!AcceptCoordinate("LOC", item, coordinate.GetLatitude(), coordinate.GetLongitude()))
        return nullptr;
    const NXMLNode* name = GetChildElement(element, "name");
    CFeatureWaypoint* waypoint = new CFeatureWaypoint();
    waypoint->SetName(GetNodeValue(name, "id"));
    // The file's own type element is not read; the type set here matches the constant text
    // FormatWaypoint writes.
    waypoint->SetType(kWaypointTypeGeocache);
    waypoint->SetDescription(GetNodeValue(name));
    waypoint->SetUrl(GetNodeValue(GetChildElement(element, "link")));
    waypoint->SetCoordinate(coordinate);
    return waypoint;
}

NStatus CEncoderLoc::Decode(const NData& data, std::vector<CFeature*>& features)
{
    BeginProgress(0.0f);
    SetProgressRange(0.0f, 0.5f);
    NStatus status = 0;
    NXMLNode* root = DecodeXML(data, "loc", status);
    if (root == nullptr || status != 0)
    {
        // Parsing can fail with or without a tree, so both cases come here; deleting null does
        // nothing.
        delete root;
        EndProgress(1.0f);
        // A null root with status 0 still has to be reported as an error, or the caller would take
        // it for an empty but valid document.
        return status != 0 ? status : kNErrMalformed;
    }

    SetProgressRange(0.5f, 0.5f);
    std::vector<CFeature*> read;
    int64_t items = 0;
    // This refers into the tree, so root must outlive the loop.
    const NXMLNodeList& children = root->GetChildren();
    const int32_t count = int32_t(children.size());
    for (int32_t i = 0; i < count && status == 0; i++)
    {
        const NXMLNode* child = children[size_t(i)];
        if (child->IsType(kNXMLNodeElement) && GetNodeName(child) == "waypoint")
        {
            // The counter goes up before the element is read, so refused waypoints are numbered
            // too and the third waypoint element is logged as 3.
            if (CFeatureWaypoint* waypoint = ReadWaypoint(child, ++items))
                read.push_back(waypoint);
        }
        // A non-zero result ends the loop and is treated below like any other failure.
        status = UpdateProgress(i, count);
    }
    EndProgress(1.0f);
    delete root;
    if (status != 0)
    {
        // Until the insert below, this list is the only holder of the new waypoints, so they have
        // to be deleted here.
        DeleteObjects(read);
        return status;
    }
    features.insert(features.end(), read.begin(), read.end());
    return 0;
}
