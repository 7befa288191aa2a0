#pragma once
// The endpoint groups of the test web service, one source file each.

#include <string>

namespace kelvanto::testing {

class TestWebService;

// Whether `text` is a decimal number (digits only) that fits a signed 64-bit integer.
bool fitsInteger(const std::string& text);

void addSecurityRoutes(TestWebService& service);
void addUserRoutes(TestWebService& service);
void addLibraryAndDrumKitRoutes(TestWebService& service);
void addCourseRoutes(TestWebService& service);
void addTrackingRoutes(TestWebService& service);
void addSongFileRoutes(TestWebService& service);

}  // namespace kelvanto::testing
