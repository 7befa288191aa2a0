#pragma once
// Recording fakes of the host's exported functions, exported by the test program so that the
// app library binds them by name exactly as it binds the real program's.

#include <cstdint>
#include <string>
#include <vector>

namespace fake_host {

struct Call {
    std::string name;
    std::vector<std::string> texts;  // texts exactly as their bytes arrived, NUL excluded
    std::vector<std::string> buffers;  // byte arrays exactly as handed over
    std::vector<int32_t> lengths;  // the 32-bit lengths that came with them
    std::vector<double> doubles;
    std::vector<int32_t> ints;
};

std::vector<Call>& calls();
extern int32_t permissionAnswer;  // what bluetoothPermissionsGranted returns
extern intptr_t initializeScriptApiAnswer;  // what InitializeScriptApi returns
extern int64_t lastMessagePort;  // the port handed to SetScriptApiMessagePort
void reset();

}  // namespace fake_host
