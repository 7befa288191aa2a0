#pragma once
// The endpoint groups of the test web service, one source file each.

namespace kelvanto::testing {

class TestWebService;

void addSecurityRoutes(TestWebService& service);
void addUserRoutes(TestWebService& service);
void addLibraryAndDrumKitRoutes(TestWebService& service);
void addCourseRoutes(TestWebService& service);
void addTrackingRoutes(TestWebService& service);
void addSongFileRoutes(TestWebService& service);

}  // namespace kelvanto::testing
