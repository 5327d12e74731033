// What the open requests ask of the library window: importing files,
// selecting a source-list entry, adding what a link names as one new place
// (shown and undoable), and showing a status-bar message.
#pragma once

#include "MapSiteLocation.h"
#include "NFile.h"
#include "NString.h"

#include <vector>

class COpenRequestTarget
{
public:
    virtual ~COpenRequestTarget() = default;

    // Map images are installed, other files imported into a new place.
    virtual void ImportFiles(const std::vector<NFile>& files) = 0;

    virtual void SelectPanel(const NString& key) = 0;

    // Adds one waypoint at the location in a new place, selects and shows
    // it, as one undoable step.
    virtual void AddLinkedPlace(const MapSiteLocation& location) = 0;

    // The text of the string-table key in the status bar.
    virtual void ShowStatusMessage(const NString& key) = 0;
};
