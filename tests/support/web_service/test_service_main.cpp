// kelvanto_test_service: the test web service on its own, so that the program can be tried
// against it. Usage: kelvanto_test_service [--port N]; stops on Ctrl+C. SIGUSR1 makes it
// unreachable (it stops listening but forgets nothing), SIGUSR2 reachable again.
#include "support/test_web_service.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

// Exits with 2 for bad arguments, 1 when the service cannot start and 0 after a stop by signal.
int main(int argc, char** argv)
{
    // Port 0 asks start() for any free port; the address printed below shows which one it got.
    int port = 0;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        // A trailing "--port" without a value fails this test and ends in the usage message.
        if (argument == "--port" && index + 1 < argc) {
            port = std::atoi(argv[++index]);
        } else {
            std::cerr << "usage: kelvanto_test_service [--port N]\n";
            return 2;
        }
    }

    sigset_t handledSignals;
    sigemptyset(&handledSignals);
    sigaddset(&handledSignals, SIGINT);
    sigaddset(&handledSignals, SIGTERM);
    sigaddset(&handledSignals, SIGUSR1);
    sigaddset(&handledSignals, SIGUSR2);
    // Blocked before the server's threads start, so that only sigwait below receives them.
    pthread_sigmask(SIG_BLOCK, &handledSignals, nullptr);

    using namespace kelvanto::testing;
    ServiceContent content = ServiceContent::standard();
    // Must be set before the content is moved into the service. std::endl flushes, so a code
    // appears at once even when the output goes to a pipe.
    content.onCodeMailed = [](const std::string& email, const std::string& code) {
        std::cout << "verification code for " << email << ": " << code << std::endl;
    };
    TestWebService service(std::move(content));
    try {
        service.start(port);
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
    std::cout << "test web service listening at " << service.baseUrl() << "\n"
              << "point the program at it with: KELVANTO_API_BASE_URL=" << service.baseUrl() << " ./run\n"
              << "accounts: " << content_ids::drummerEmail << " / " << content_ids::drummerPassword << " (five weeks of play), "
              << content_ids::soloEmail << " / " << content_ids::soloPassword << " (one kit, one course, nothing played), "
              << content_ids::unverifiedEmail << " / " << content_ids::unverifiedPassword << " (not verified)\n"
              << "drum keys: f kick, d snare (the first course's first Basic level is kick and snare at 72 bpm)\n"
              << "verification codes are printed here as they are made\n"
              << "kill -USR1 " << getpid() << " makes the service unreachable, kill -USR2 " << getpid() << " reachable again\n"
              << std::flush;

    for (;;) {
        // Starts at 0, so a sigwait that fails without setting it also leaves the loop.
        int received = 0;
        sigwait(&handledSignals, &received);
        if (received != SIGUSR1 && received != SIGUSR2)
            break;
        // Listening again can throw, for example when another process has taken the port. The
        // message is printed and the loop goes on waiting for signals.
        try {
            // A repeated signal changes nothing in the service, though its line is printed again.
            service.setReachable(received == SIGUSR2);
            std::cout << (received == SIGUSR2 ? "reachable again" : "unreachable") << std::endl;
        } catch (const std::exception& failure) {
            std::cerr << failure.what() << std::endl;
        }
    }
    // Reached on SIGINT or SIGTERM, and ends any scripted delays still being waited out.
    service.stop();
    return 0;
}
