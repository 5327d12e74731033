// The values the application's windows, panels and services share: preference
// and state keys, source-list keys, drag formats, library file names, built-in
// map packs, and theme colours. Each is defined here once.
#pragma once

#include "NColor.h"

#include <cstdint>

// Preference keys with a registered default (see CAppPreferences).
inline constexpr const char* kPrefMapRenderer = "MapRenderer";
// A key of this group needs an entry in both GetDefaultKeys and GetDefaultValues of
// CAppPreferences. The text is the name under which the value is stored, so changing it leaves
// values saved earlier unread.
inline constexpr const char* kPrefWebMap = "WebMap";
inline constexpr const char* kPrefNavigateSpeech = "NavigateSpeech";
inline constexpr const char* kPrefConvertText = "ConvertText";
inline constexpr const char* kPrefConvertTextStyle = "ConvertTextStyle";
inline constexpr const char* kPrefMapThemeRouteDash = "MapThemeRouteDash";
inline constexpr const char* kPrefMapThemeRouteWidth = "MapThemeRouteWidth";
inline constexpr const char* kPrefMapThemeRouteColor = "MapThemeRouteColor";
inline constexpr const char* kPrefMapThemeTrackWidth = "MapThemeTrackWidth";
inline constexpr const char* kPrefMapThemeTrackColor = "MapThemeTrackColor";
// Several stored names are longer than their constants suggest; the text in quotes is what counts
// in the store.
inline constexpr const char* kPrefMeasurementUnits = "UnitConverterMeasurementUnits";
inline constexpr const char* kPrefCoordinateFormat = "UnitConverterCoordinateFormat";
inline constexpr const char* kPrefRouteDefaultType = "RouteServerDefaultType";
inline constexpr const char* kPrefRouteDefaultTarget = "RouteServerDefaultTarget";
inline constexpr const char* kPrefRouteDefaultHazards = "RouteServerDefaultHazards";
inline constexpr const char* kPrefTileDiskCacheCanRead = "TileServerDiskCacheCanRead";
inline constexpr const char* kPrefTileDiskCacheCanWrite = "TileServerDiskCacheCanWrite";
inline constexpr const char* kPrefBeaconSpeed = "LocationServerBeaconSpeed";
inline constexpr const char* kPrefUpdateCheckEnabled = "SUCheckEnabled";
inline constexpr const char* kPrefUpdateCheckInterval = "SUCheckInterval";

// Preference keys stored without a default.
inline constexpr const char* kPrefLibraryWindow = "LibraryWindow";
// Keys of this group have no default whose type could be compared, so GetCheckedValue returns
// whatever is stored, or an invalid value when there is nothing. The reader has to check the type.
inline constexpr const char* kPrefMapState = "MapState";
inline constexpr const char* kPrefDeviceManager = "DeviceManager";
inline constexpr const char* kPrefUpdateLastCheck = "SULastCheck";
inline constexpr const char* kPrefUpdateSkipVersion = "SUSkipVersion";
inline constexpr const char* kPrefEarthViewerPath = "EarthViewerPath";

// Keys inside "LibraryWindow" and inside a panel's state.
inline constexpr const char* kStateWindow = "WindowState";
inline constexpr const char* kStateSplitter = "SplitterState";
inline constexpr const char* kStateSourceList = "SourceListState";
inline constexpr const char* kStatePanel = "PanelState";
// The same text as kPrefMapState, but at another level: this one is a key inside a panel's state,
// the other a preference of its own.
inline constexpr const char* kStateMap = "MapState";
inline constexpr const char* kStateBrowser = "BrowserState";

// Codes of the registered defaults (four characters, read big-endian).
inline constexpr uint32_t kRendererOpenGL = 'opgl';
// Each letter is one byte, the first the highest: 'soft' is 0x736F6674. ASCII letters keep the top
// bit clear, so the code stays positive when it is stored as an int32_t. The letters are the
// stored form, and changing them would make saved choices unknown.
inline constexpr uint32_t kRendererSoftware = 'soft';
inline constexpr uint32_t kWebMapGoogle = 'goog';
inline constexpr uint32_t kTextStyleCapitals = 'caps';
inline constexpr uint32_t kDashSolid = 'sold';
inline constexpr uint32_t kWidthMean = 'mean';
inline constexpr uint32_t kWidthVeryThin = 'vhin';
inline constexpr uint32_t kUnitsMetric = 'metu';
inline constexpr uint32_t kUnitsImperial = 'impu';
inline constexpr uint32_t kCoordinateDegrees = 'cdeg';
inline constexpr uint32_t kRouteTypeAuto = 'auto';
inline constexpr uint32_t kRouteTargetTime = 'time';
// A plain number and not a letter code. Its int32_t type becomes the type of the registered
// default, which GetInt32 asks for.
inline constexpr int32_t kRouteHazardsUnpaved = 4;
// The float type matters too: the default is registered as a float and GetFloat32 reads that type.
inline constexpr float kBeaconSpeedDefault = 5.0f;
// One day in seconds, 24 x 60 x 60, as a double to suit GetFloat64.
inline constexpr double kUpdateIntervalDay = 86400.0;

// Source-list entries and groups of the library window.
inline constexpr const char* kSourceLibraryContent = "library.content";
// Group keys begin with "library." and their entries with a word for the group: "library.content"
// holds "content." entries, and "library.store" holds "store.home".
inline constexpr const char* kSourceLocations = "content.locations";
inline constexpr const char* kSourceSearch = "content.search";
inline constexpr const char* kSourceNavigate = "content.navigate";
inline constexpr const char* kSourceMaps = "content.maps";
inline constexpr const char* kSourceLibraryStore = "library.store";
inline constexpr const char* kSourceStoreHome = "store.home";
inline constexpr const char* kSourceLibraryDevices = "library.devices";
inline constexpr const char* kSourceLibraryQueries = "library.queries";
inline constexpr const char* kSourceDevicePrefix = "device.";
// Sixteen lower-case hexadecimal digits padded with zeros, so 0x1a2b gives "0000000000001a2b". The
// argument must be 64 bits wide.
inline constexpr const char* kSourceDeviceFormat = "%016llx";
inline constexpr const char* kSourceQueryPrefix = "query.";
// A signed 64-bit decimal without padding, so 42 gives "42".
inline constexpr const char* kSourceQueryFormat = "%lld";

// Drag formats.
inline constexpr const char* kDragFiles = "text/uri-list";
// The x- types are the application's own, while text/uri-list above is the standard type that
// other programs exchange files with.
inline constexpr const char* kDragFeatures = "application/x-tarnwick-library-features";
inline constexpr const char* kDragQueries = "application/x-tarnwick-library-queries";

// Library files: a name and its extension, joined with no separator.
inline constexpr const char* kLibraryName = "Tarnwick Library.";
// The dot belongs to the name, so "Tarnwick Library." and "db3" give "Tarnwick Library.db3";
// adding another dot would name a different file.
inline constexpr const char* kLibraryExtension = "db3";
inline constexpr const char* kLibraryOldExtension = "plist";
inline constexpr const char* kWorldName = "My World.";
inline constexpr const char* kWorldExtension = "twb";
inline constexpr const char* kTemplateName = "Template Library.";
inline constexpr const char* kTemplateExtension = "db3";

// Built-in map packs.
inline constexpr const char* kMapPackUnderlay = "map.internal.underlay.world";
inline constexpr const char* kMapPackOverlay = "map.internal.overlay.world";
inline constexpr const char* kMapPackAerial = "map.aerial.bing.world";
inline constexpr const char* kMapPackElevationUK = "map.elevation.osgb.europe.uk";

// The places panel's first centre.
inline constexpr double kDefaultCentreLatitude = 35.640559;
// Decimal degrees; the minus sign puts the longitude west of Greenwich.
inline constexpr double kDefaultCentreLongitude = -105.992829;

// Pre-built caches of the resource folder "Caches", and map images.
inline constexpr const char* kCachesFolder = "Caches";
// The escaped dot is literal, so "world.twdb" matches and "worldtwdb" does not.
inline constexpr const char* kCachesPattern = ".*\\.twdb";
inline constexpr const char* kMapImageExtension = "iso";
// The system type identifier for the same kind of image that the extension above names.
inline constexpr const char* kMapImageType = "public.iso-image";

// Theme colours shared by several windows.
inline const NColor kColorWindowBackground(0.96f, 0.96f, 0.96f, 1.0f);
// Inline makes each colour a single object shared by all sources that include this header. The
// components run from 0 to 1, and the fourth is the opacity.
inline const NColor kColorFrameLine(0.816f, 0.816f, 0.816f, 1.0f);
inline const NColor kColorWhite(1.0f, 1.0f, 1.0f, 1.0f);
inline const NColor kColorLightGrey(0.8f, 0.8f, 0.8f, 1.0f);
inline const NColor kColorItemGrey(0.5f, 0.5f, 0.5f, 1.0f);
inline const NColor kColorAboutHeader(0.88f, 0.88f, 0.88f, 1.0f);
inline const NColor kColorSearchAreaStroke(0.0f, 0.0f, 0.0f, 0.3f);
// Less than full opacity lets the map show through the search area.
inline const NColor kColorSearchAreaFill(1.0f, 1.0f, 1.0f, 0.4f);
inline const NColor kColorDeviceWidgetDark(0.0f, 0.0f, 0.0f, 1.0f);
inline const NColor kColorDeviceWidgetText(0.33f, 0.37f, 0.43f, 1.0f);
inline const NColor kColorAssetFrame(0.0f, 0.0f, 0.0f, 1.0f);
inline const NColor kColorAssetFrameLight(0.4f, 0.4f, 0.4f, 1.0f);
inline const NColor kColorNavigationBezelFill(0.0f, 0.0f, 0.0f, 0.4f);
inline const NColor kColorNavigationBezelStroke(0.0f, 0.0f, 0.0f, 0.5f);
// This and the track colour below are also registered preference defaults, so a change here shows
// for every user who has not stored a colour.
inline const NColor kColorRouteDefault(0.0f, 0.0f, 1.0f, 0.65f);
inline const NColor kColorTrackDefault(1.0f, 0.0f, 0.0f, 0.75f);

// Library window sizes.
inline constexpr int32_t kLibraryWindowWidth = 800;
inline constexpr int32_t kLibraryWindowHeight = 600;
// The starting size must not fall below the minimum: 800 is above 785, and 600 above 400.
inline constexpr int32_t kLibraryWindowMinWidth = 785;
inline constexpr int32_t kLibraryWindowMinHeight = 400;
inline constexpr int32_t kPanelHostMinSize = 50;
