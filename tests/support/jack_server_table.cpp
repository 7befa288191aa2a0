/*
 * Reads and edits libjack's shared registry of running servers by mapping the head of its file,
 * whose layout is checked before a place is looked at. Reading turns each taken place back into
 * process id, user and server name, and the text for error messages is built from that list. The
 * two editing calls change places only between a -1 and a +1 on libjack's semaphore. A process id
 * of 0 marks a place as free throughout.
 */
#include "support/jack_server_table.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvanto::testing {

namespace {

constexpr const char* registryPath = "/dev/shm/jack-shm-registry";
constexpr key_t registrySemaphoreKey = 0x282929;
constexpr std::uint32_t registryMagic = 0x4a41434b;  // "JACK"
constexpr std::int32_t posixSharedMemory = 1;
// A server's name in its place: "jack-<uid>:<name>:", at most 256 characters and a zero.
constexpr int placeNameSize = 257;

// The head of the registry as libjack lays it out; the file carries the header's length, which
// tells this layout from another.
struct RegistryPlace {
    pid_t pid;
    char name[placeNameSize];
};

struct RegistryHeader {
    std::uint32_t magic;
    std::uint16_t protocol;
    std::int32_t type;
    std::int32_t size;
    std::int32_t headerLength;
    std::int32_t entryLength;
    RegistryPlace places[JackServerTable::places];
};

// A place is 4 + 257 = 261 bytes, padded to 264 to align its id; the header is 24 bytes of fields
// and padding plus 8 * 264 = 2112, so 2136. Changing a member would shift the places against what
// libjack wrote.
static_assert(sizeof(RegistryPlace) == 264 && sizeof(RegistryHeader) == 2136, "libjack's layout on 64-bit Linux");

bool isLibjackLayout(const RegistryHeader& header)
{
    return header.magic == registryMagic && header.type == posixSharedMemory &&
        header.headerLength == static_cast<std::int32_t>(sizeof(RegistryHeader));
}

// The registry mapped into this process; invalid when there is none or its layout is unknown.
class MappedRegistry {
public:
    explicit MappedRegistry(bool writable)
    {
        const int file = open(registryPath, (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (file < 0)
            return;
        struct stat status {};
        // A shorter file cannot hold the whole table, and touching a mapped page wholly past a
        // file's end raises SIGBUS.
        if (fstat(file, &status) == 0 && status.st_size >= static_cast<off_t>(sizeof(RegistryHeader))) {
            void* address =
                mmap(nullptr, sizeof(RegistryHeader), writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, file, 0);
            if (address != MAP_FAILED)
                header_ = static_cast<RegistryHeader*>(address);
        }
        // The mapping stays valid without its descriptor.
        close(file);
        if (header_ != nullptr && !isLibjackLayout(*header_)) {
            munmap(header_, sizeof(RegistryHeader));
            header_ = nullptr;
        }
    }
    ~MappedRegistry()
    {
        if (header_ != nullptr)
            munmap(header_, sizeof(RegistryHeader));
    }
    MappedRegistry(const MappedRegistry&) = delete;
    MappedRegistry& operator=(const MappedRegistry&) = delete;

    RegistryHeader* header() const { return header_; }

private:
    RegistryHeader* header_ = nullptr;
};

// libjack's semaphore, made as libjack makes it when no JACK process has made it yet.
int registrySemaphore()
{
    // With a count of 0 and no flags, semget only looks up an existing semaphore.
    int semaphore = semget(registrySemaphoreKey, 0, 0);
    if (semaphore >= 0)
        return semaphore;
    semaphore = semget(registrySemaphoreKey, 1, IPC_CREAT | IPC_EXCL | 0666);
    if (semaphore >= 0) {
        // Raises the new semaphore to 1, which means free. There is no SEM_UNDO here, because the
        // kernel would then take the 1 back when this process ends.
        sembuf open{0, 1, 0};
        semop(semaphore, &open, 1);
        return semaphore;
    }
    // EEXIST means another process made the semaphore between the two calls, so that one is used.
    return errno == EEXIST ? semget(registrySemaphoreKey, 0, 0) : -1;
}

// SEM_UNDO gives the semaphore back if the process ends while holding it, as libjack relies on.
bool changeSemaphore(int semaphore, short change)
{
    // A change of -1 blocks until the value is at least 1; the matching +1 releases it and cancels
    // the recorded undo.
    sembuf operation{0, change, SEM_UNDO};
    while (semop(semaphore, &operation, 1) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

juce::String nameIn(const RegistryPlace& place)
{
    // The length is bounded because a name that fills its place may have no closing zero.
    return juce::String::fromUTF8(place.name, static_cast<int>(strnlen(place.name, placeNameSize)));
}

juce::String placeNameOf(const juce::String& serverName)
{
    return "jack-" + juce::String(static_cast<int>(geteuid())) + ":" + serverName + ":";
}

}  // namespace

bool JackServerTableEntry::isRunning() const
{
    // Signal 0 delivers nothing and only checks that the process exists and may be signalled. An
    // ended child that is not yet reaped still passes.
    return kill(pid, 0) == 0;
}

std::optional<std::vector<JackServerTableEntry>> JackServerTable::read()
{
    const MappedRegistry registry(false);
    if (registry.header() == nullptr)
        return std::nullopt;
    std::vector<JackServerTableEntry> entries;
    for (const auto& place : registry.header()->places) {
        if (place.pid == 0)
            continue;
        const auto name = nameIn(place);
        JackServerTableEntry entry;
        entry.pid = place.pid;
        // For "jack-1000:kelvanto-test-0:" the number parse stops at the colon and gives 1000; the
        // text between the first and last colon gives "kelvanto-test-0", so colons inside a name
        // survive.
        entry.user = static_cast<uid_t>(name.fromFirstOccurrenceOf("jack-", false, false).getIntValue());
        entry.serverName = name.fromFirstOccurrenceOf(":", false, false).upToLastOccurrenceOf(":", false, false);
        entries.push_back(entry);
    }
    return entries;
}

juce::String JackServerTable::describe()
{
    const auto entries = read();
    if (!entries)
        return juce::String("no table of running servers in ") + registryPath;
    juce::StringArray taken;
    for (const auto& entry : *entries)
        taken.add(entry.serverName + " (uid " + juce::String(static_cast<int>(entry.user)) + ", process " +
                  juce::String(static_cast<int>(entry.pid)) + (entry.isRunning() ? ", running)" : ", ended)"));
    return juce::String(entries->size()) + " of " + juce::String(places) + " places taken" +
        (taken.isEmpty() ? juce::String() : ": " + taken.joinIntoString(", "));
}

std::optional<pid_t> JackServerTable::addEntryOfEndedServer(const juce::String& serverName)
{
    const MappedRegistry registry(true);
    const int semaphore = registrySemaphore();
    const auto placeName = placeNameOf(serverName);
    // The byte count leaves out the closing zero, so 256 bytes is the longest name that fits.
    if (registry.header() == nullptr || semaphore < 0 || placeName.getNumBytesAsUTF8() >= placeNameSize)
        return std::nullopt;
    char name[placeNameSize] = {};
    placeName.copyToUTF8(name, sizeof name);

    // The child does only what is safe between fork and exit in a process with other threads.
    const pid_t child = fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        if (!changeSemaphore(semaphore, -1))
            _exit(2);
        // With no free place this stops at 8, nothing is written and the child exits with 1.
        int freePlace = 0;
        while (freePlace < places && registry.header()->places[freePlace].pid != 0)
            ++freePlace;
        if (freePlace < places) {
            // The map is shared, so the child's write reaches the registry itself and outlasts the
            // child.
            registry.header()->places[freePlace].pid = getpid();
            std::memcpy(registry.header()->places[freePlace].name, name, sizeof name);
        }
        changeSemaphore(semaphore, 1);
        _exit(freePlace < places ? 0 : 1);
    }
    int status = 0;
    // Reaping matters: until then the child's id would still answer signal 0 and the entry would
    // look running.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return child;
}

void JackServerTable::removeEntry(pid_t pid, const juce::String& serverName)
{
    const MappedRegistry registry(true);
    const int semaphore = registrySemaphore();
    // The semaphore is taken last in this condition, so an early return never leaves it held.
    if (registry.header() == nullptr || semaphore < 0 || !changeSemaphore(semaphore, -1))
        return;
    const auto placeName = placeNameOf(serverName);
    // Both id and name must match, so a place since taken over by another process is left alone.
    // Zeroing it sets the id to 0, which frees it.
    for (auto& place : registry.header()->places)
        if (place.pid == pid && placeName == nameIn(place))
            std::memset(&place, 0, sizeof place);
    changeSemaphore(semaphore, 1);
}

}  // namespace kelvanto::testing
