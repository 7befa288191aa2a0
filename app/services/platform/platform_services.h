#pragma once
// The platform layers that the app's services reach from anywhere (the stores' static operations,
// the web client, the sign-out reset): installed once by start-up, or by a test with fakes.

#include "services/platform/app_directories.h"
#include "services/platform/connectivity_monitor.h"
#include "services/platform/libsecret_secure_store.h"
#include "services/platform/preference_store.h"
#include "services/platform/secure_store.h"

#include <memory>

namespace kelvanto::platform {

struct PlatformServices {
    PreferenceStore& preferences;
    SecureStore& secureStore;
    ConnectivityMonitor& connectivity;
    AppDirectories directories;
};

// The installed services. Throws std::logic_error when none are installed, so that a test that
// forgot its fakes fails instead of touching the user's real files and keyring.
PlatformServices& platformServices();

// Installs `services` for its lifetime (the previous ones come back afterwards).
class ScopedPlatformServices {
public:
    explicit ScopedPlatformServices(PlatformServices& services);
    ~ScopedPlatformServices();
    ScopedPlatformServices(const ScopedPlatformServices&) = delete;
    ScopedPlatformServices& operator=(const ScopedPlatformServices&) = delete;

private:
    PlatformServices* previous_;
};

// The running desktop app's services, installed while this object lives: the XDG folders, the
// preferences file "preferences.json" in the config folder, the keyring and the route table.
class DesktopPlatform {
public:
    // Throws runtime::Error(ErrorKind::file) when the preferences folder cannot be used.
    DesktopPlatform();
    PlatformServices& services() { return services_; }

private:
    AppDirectories directories_;
    std::unique_ptr<PreferenceStore> preferences_;
    LibsecretSecureStore secureStore_;
    RouteTableConnectivityMonitor connectivity_;
    PlatformServices services_;
    ScopedPlatformServices installed_;
};

}  // namespace kelvanto::platform
