/*
 * Converts port messages between the C layout and the C++ vector of variants. portMessageFromC
 * copies everything, text included, and one bad element refuses the whole message. PortMessageView
 * goes the other way without copying text: its C values point at the strings of the message it was
 * built from.
 */
#include "PortMessage.h"

namespace kelvanto::runtime {

std::optional<PortMessage> portMessageFromC(const KelvantoPortMessage& message)
{
    // A count of 0 is valid even with null values and gives an empty message. A negative count
    // must stop here, before the cast to size_t would turn it into a huge reservation.
    if (message.count < 0 || (message.count > 0 && message.values == nullptr))
        return std::nullopt;

    PortMessage copy;
    copy.reserve(static_cast<size_t>(message.count));
    for (int32_t i = 0; i < message.count; ++i) {
        const KelvantoPortValue& value = message.values[i];
        switch (value.kind) {
        case KelvantoPortValueInt32:
            copy.emplace_back(value.int32Value);
            break;
        case KelvantoPortValueDouble:
            copy.emplace_back(value.doubleValue);
            break;
        case KelvantoPortValueBool:
            // Any nonzero value counts as true, and the view writes true as 1, so a 7 that comes
            // in goes out as 1.
            copy.emplace_back(value.boolValue != 0);
            break;
        case KelvantoPortValueText:
            if (value.text == nullptr)
                return std::nullopt;
            copy.emplace_back(std::string(value.text));
            break;
        default:
            return std::nullopt;
        }
    }
    return copy;
}

PortMessageView::PortMessageView(const PortMessage& message)
{
    values_.reserve(message.size());
    for (const PortValue& element : message) {
        // Value-initialised, so the fields that do not match the kind are 0 or null.
        KelvantoPortValue value{};
        if (const auto* i = std::get_if<int32_t>(&element)) {
            value.kind = KelvantoPortValueInt32;
            value.int32Value = *i;
        } else if (const auto* d = std::get_if<double>(&element)) {
            value.kind = KelvantoPortValueDouble;
            value.doubleValue = *d;
        } else if (const auto* b = std::get_if<bool>(&element)) {
            value.kind = KelvantoPortValueBool;
            value.boolValue = *b ? 1 : 0;
        } else {
            value.kind = KelvantoPortValueText;
            value.text = std::get<std::string>(element).c_str();
        }
        values_.push_back(value);
    }
    view_.count = static_cast<int32_t>(values_.size());
    view_.values = values_.data();
}

}  // namespace kelvanto::runtime
