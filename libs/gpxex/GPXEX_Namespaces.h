#pragma once
// The namespaces of GPX files and of the extensions written into them, and
// the names of the extension elements. The GPX namespaces are the published
// ones; the hosts of the maker's schemas and of the geocache service are this
// program's own.

namespace gpxex {

inline constexpr wchar_t kGpx10Namespace[] = L"http://www.topografix.com/GPX/1/0";
inline constexpr wchar_t kGpx11Namespace[] = L"http://www.topografix.com/GPX/1/1";

inline constexpr wchar_t kGpxExtensionsV2Namespace[] = L"http://www.korvex.example/xmlschemas/GpxExtensions/v2";
inline constexpr wchar_t kGpxExtensionsV3Namespace[] = L"http://www.korvex.example/xmlschemas/GpxExtensions/v3";
inline constexpr wchar_t kTrackPointExtensionV1Namespace[] =
    L"http://www.korvex.example/xmlschemas/TrackPointExtension/v1";
inline constexpr wchar_t kWaypointExtensionV1Namespace[] =
    L"http://www.korvex.example/xmlschemas/WaypointExtension/v1";

// Fitness logs, turned into GPX 1.1 by a stylesheet.
inline constexpr wchar_t kSwxNamespace[] = L"http://www.korvex.example/xmlschemas/StridewayDatabase/v2";

inline constexpr wchar_t kGeocacheNamespace[] = L"http://www.cachequest.example/cache/1/0";

// The maker's web address and name, written into the metadata of every file.
inline constexpr wchar_t kMakerWebAddress[] = L"http://www.korvex.example/";
inline constexpr wchar_t kMakerName[] = L"Korvex";

// Extension elements, looked up by namespace and local name.
inline constexpr wchar_t kWaypointExtension[] = L"WaypointExtension";
inline constexpr wchar_t kRouteExtension[] = L"RouteExtension";
inline constexpr wchar_t kRoutePointExtension[] = L"RoutePointExtension";
inline constexpr wchar_t kTrackExtension[] = L"TrackExtension";
inline constexpr wchar_t kTrackPointExtension[] = L"TrackPointExtension";
inline constexpr wchar_t kCache[] = L"cache";

// The XSD resources of the carried schemas.
inline constexpr int kGpx10Schema = 25100;
inline constexpr int kGpx11Schema = 25101;
inline constexpr int kGpxExtensionsV2Schema = 25102;
inline constexpr int kGpxExtensionsV3Schema = 25103;
inline constexpr int kTrackPointExtensionV1Schema = 25105;
inline constexpr int kWaypointExtensionV1Schema = 25106;
// The stylesheet that gives geocache elements their namespace as default.
inline constexpr int kGeocacheStylesheet = 25107;
// The stylesheet that turns a fitness log into GPX 1.1.
inline constexpr int kSwxStylesheet = 8448;

}  // namespace gpxex
