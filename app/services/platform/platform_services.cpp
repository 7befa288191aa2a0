/*
 * Holds one process-wide pointer to the services in use; a scoped object swaps it on construction
 * and puts the earlier value back on destruction, so such objects must end in reverse order of
 * creation.
 */
#include "services/platform/platform_services.h"

#include <stdexcept>

namespace kelvanto::platform {

namespace {
PlatformServices* installedServices = nullptr;
}

PlatformServices& platformServices()
{
    if (installedServices == nullptr)
        throw std::logic_error("no platform services are installed (start-up installs DesktopPlatform; tests install fakes)");
    return *installedServices;
}

ScopedPlatformServices::ScopedPlatformServices(PlatformServices& services)
    : previous_(installedServices)
{
    installedServices = &services;
}

ScopedPlatformServices::~ScopedPlatformServices()
{
    installedServices = previous_;
}

// Members are built in declaration order: services_ refers to members declared before it, and
// installed_ comes last, so the services are published only once complete and withdrawn before
// they are destroyed.
DesktopPlatform::DesktopPlatform()
    : directories_(AppDirectories::fromEnvironment()),
      preferences_(std::make_unique<PreferenceStore>(directories_.ensurePreferencesDirectory() / "preferences.json")),
      secureStore_(runtime::Milliseconds(10000), directories_.ensurePreferencesDirectory() / "void-credentials"),
      services_{*preferences_, secureStore_, connectivity_, directories_},
      installed_(services_)
{
}

}  // namespace kelvanto::platform
