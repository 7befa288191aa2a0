/*
 * Passes kit commands on to the interop functions through a default host, which kitHost() returns
 * unless another is installed.
 */
#include "state/kit_host.h"

#include "services/kelvanto_interop.h"
#include "state/installed_host.h"

namespace kelvanto {
namespace {

// The program's: its exported functions.
class ProgramKitHost final : public KitHost {
public:
    void playNote(int32_t note) override { interop::playNote(note); }
    void setupDrumKit(const std::string& padsJson) override { interop::setupDrumKit(padsJson); }
    void sendAssignmentStopped() override { interop::sendAssignmentStopped(); }
};

}  // namespace

KitHost& kitHost()
{
    // Lives until the program exits, so the returned reference to it stays valid.
    static ProgramKitHost program;
    return InstalledHost<KitHost>::orProgram(program);
}

}  // namespace kelvanto
