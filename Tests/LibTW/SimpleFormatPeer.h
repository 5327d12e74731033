// Helpers for the tests of the simple exchange formats: gpsbabel run as a
// reference peer (found on PATH; a missing program fails the test), a reader
// of the points in the GPX text it writes, and small object builders.
#pragma once

#include "CFeature.h"
#include "CommaLocale.h"
#include "CFeatureWaypoint.h"
#include "EncoderTestSupport.h"
#include "NData.h"
#include "NXMLEncoder.h"
#include "NXMLNode.h"
#include "ReferenceProgram.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace SimpleFormatPeer
{
using namespace EncoderTestSupport;

inline CFeatureWaypoint* MakeWaypoint(const char* name, double latitude, double longitude,
                                      const char* description = "", const char* url = "")
{
    CFeatureWaypoint* waypoint = new CFeatureWaypoint();
    waypoint->SetName(name);
    waypoint->SetDescription(description);
    waypoint->SetUrl(url);
    waypoint->SetCoordinate(CCoordinate(latitude, longitude));
    return waypoint;
}

// Runs gpsbabel with the arguments and returns what it wrote to its
// output; a failure to start or a non-zero exit fails the test.
inline std::string RunGpsbabel(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {"gpsbabel"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ProgramRun run = RunProgram(command);
    if (!run.started)
        ADD_FAILURE() << "gpsbabel could not be started (is it installed and on PATH?)";
    else if (run.exitCode != 0)
        ADD_FAILURE() << "gpsbabel failed (" << run.exitCode << "): " << run.error;
    return run.output;
}

// A point of a GPX document written by gpsbabel.
struct PeerPoint
{
    double latitude = 0.0;
    double longitude = 0.0;
    std::string name;
    std::string description;
};

inline void CollectPoints(const NXMLNode* node, const NString& element, std::vector<PeerPoint>& points)
{
    for (const NXMLNode* child : node->GetChildren())
    {
        if (child->IsElement(element))
        {
            PeerPoint point;
            point.latitude = strtod(child->GetAttribute("lat").GetUTF8(), nullptr);
            point.longitude = strtod(child->GetAttribute("lon").GetUTF8(), nullptr);
            if (const NXMLNode* name = child->GetChild(NString("name")))
                point.name = name->GetContents().GetUTF8();
            if (const NXMLNode* desc = child->GetChild(NString("desc")))
                point.description = desc->GetContents().GetUTF8();
            points.push_back(point);
        }
        CollectPoints(child, element, points);
    }
}

// The points of the GPX text with that element name ("wpt", "rtept").
inline std::vector<PeerPoint> ReadPeerPoints(const std::string& gpx, const char* element)
{
    std::vector<PeerPoint> points;
    NXMLEncoder encoder;
    std::unique_ptr<NXMLNode> tree(
        encoder.Decode(NString(gpx.data(), NIndex(gpx.size()), kNStringEncodingUTF8)));
    EXPECT_TRUE(tree != nullptr) << gpx;
    if (tree)
        CollectPoints(tree.get(), NString(element), points);
    return points;
}

// Sets a comma-decimal locale for the life of the object.
using CommaDecimalLocale = CommaLocale;
} // namespace SimpleFormatPeer
