#pragma once
// The C++ form of a port message: an array whose element 0 is, by convention, the message name.

#include "ScriptApi.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvanto::runtime {

using PortValue = std::variant<int32_t, double, bool, std::string>;
using PortMessage = std::vector<PortValue>;

// Deep copy of a C message; nullopt when it is malformed (null values, unknown kind, null text).
std::optional<PortMessage> portMessageFromC(const KelvantoPortMessage& message);

// A C view of a C++ message. The view points into `message` and into its own storage, so it
// lives only as long as both.
class PortMessageView {
public:
    explicit PortMessageView(const PortMessage& message);
    const KelvantoPortMessage& get() const { return view_; }

private:
    std::vector<KelvantoPortValue> values_;
    KelvantoPortMessage view_{};
};

}  // namespace kelvanto::runtime
