#pragma once
// The one host of an interface that pages reach the program through: the program's own, unless
// another is installed in its place (tests install recording ones). Used on the message thread.

namespace kelvanto {

template <typename Host> class InstalledHost {
public:
    // The installed host, else `program`.
    static Host& orProgram(Host& program)
    {
        Host* host = installed();
        return host != nullptr ? *host : program;
    }
    // `host` answers from now on; null gives the program's back. The caller keeps it alive.
    static void install(Host* host) { installed() = host; }

private:
    static Host*& installed()
    {
        static Host* host = nullptr;
        return host;
    }
};

}  // namespace kelvanto
