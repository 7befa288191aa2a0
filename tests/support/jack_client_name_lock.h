#pragma once
// Keeps JACK clients of concurrently running test programs from opening at the same moment.
//
// libjack binds a client's notification socket at a path made of the client's name and the
// user's id only (/dev/shm/jack_<client>_<uid>_0), not of the server it talks to. Test programs
// each run a server of their own, and their clients carry the same names: JUCE's "JuceJackDummy"
// that every device scan opens, "JUCEJack" for a device. When two such clients open at once on
// two servers, the second bind takes the path over, the first server connects to the wrong
// client or to none, and the first open fails: the program under test then finds no audio
// device. Holding this lock from the call that opens a client until it has returned (the server
// connects back before that) keeps the opens of all test programs on the machine apart.
//
//     {
//         JackClientNameLock lock;
//         devices.setAudioDeviceSetup(setup, true);
//     }
//
// Locks do not nest: a thread that holds one and takes another waits for ever.

namespace kelvanto::testing {

class JackClientNameLock {
public:
    JackClientNameLock();
    ~JackClientNameLock();
    JackClientNameLock(const JackClientNameLock&) = delete;
    JackClientNameLock& operator=(const JackClientNameLock&) = delete;

private:
    int file_ = -1;
};

}  // namespace kelvanto::testing
