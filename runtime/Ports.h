#pragma once
// Native ports: a number that maps to a listener on the message thread. Any thread may post to a
// port; messages are delivered on the message thread in posting order (so in order per posting
// thread). A message for a port that has been closed is dropped.

#include "PortMessage.h"

#include <cstdint>
#include <functional>

namespace kelvanto::runtime {

using PortListener = std::function<void(const PortMessage&)>;

// Opens a port for its lifetime; the listener runs on the message thread.
class ReceivePort {
public:
    explicit ReceivePort(PortListener listener);
    ~ReceivePort();
    ReceivePort(const ReceivePort&) = delete;
    ReceivePort& operator=(const ReceivePort&) = delete;

    int64_t number() const { return number_; }

private:
    int64_t number_;
};

// Queues the message for delivery. False when the port is not open or no message thread exists.
bool postToPort(int64_t port, PortMessage message);

}  // namespace kelvanto::runtime
