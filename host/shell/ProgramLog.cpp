/*
 * Appends log lines to a file, rotates it into numbered siblings and turns to the terminal when no
 * file is open. The constructor opens or rotates the file; logMessage() then formats each line
 * before taking the lock and holds it while rotating, writing and calling the terminal. fd_ and
 * size_ describe the open file and are guarded by lock_. openFile(), closeFile() and rotate() do
 * not take the lock themselves, so their caller must hold it.
 */
#include "ProgramLog.h"

#include "runtime/Log.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

juce::File stateFolder()
{
    const juce::String configured = juce::SystemStats::getEnvironmentVariable("XDG_STATE_HOME", {});
    // Only an absolute path counts, as for every XDG variable.
    if (juce::File::isAbsolutePath(configured))
        return juce::File(configured);
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".local/state");
}

// The notice comes on top of the limit: 8200 characters become the first 8192 plus "... (8 more
// characters left out)".
juce::String cutToLongestLine(const juce::String& message)
{
    const int length = message.length();
    if (length <= ProgramLog::longestLine)
        return message;
    return message.substring(0, ProgramLog::longestLine) + "... (" + juce::String(length - ProgramLog::longestLine) +
        " more characters left out)";
}

juce::File olderFile(const juce::File& file, int number)
{
    return file.getSiblingFile(file.getFileName() + "." + juce::String(number));
}

}  // namespace

juce::File ProgramLog::defaultFile()
{
    return stateFolder().getChildFile("Kelvanto").getChildFile("Kelvanto.log");
}

ProgramLog::ProgramLog(juce::File file, juce::int64 rotationBytes, int keptOldFiles, TerminalWriter terminal)
    : file_(std::move(file)),
      rotationBytes_(rotationBytes),
      keptOldFiles_(keptOldFiles),
      terminal_(std::move(terminal))
{
    const juce::ScopedLock hold(lock_);
    const auto folder = file_.getParentDirectory();
    // Only a folder created here gets the private mode; one that already exists keeps its
    // permissions.
    if (!folder.isDirectory() && folder.createDirectory().wasOk())
        ::chmod(folder.getFullPathName().toRawUTF8(), 0700);  // the log names the user's devices and songs
    if (file_.getSize() >= rotationBytes_)
        rotate();
    else
        openFile();
    if (fd_ < 0 && terminal_)
        terminal_("warning: the log file " + file_.getFullPathName() + " cannot be written; the log goes to the terminal");
}

ProgramLog::~ProgramLog()
{
    const juce::ScopedLock hold(lock_);
    closeFile();
}

bool ProgramLog::writesFile() const
{
    const juce::ScopedLock hold(lock_);
    return fd_ >= 0;
}

void ProgramLog::openFile()
{
    fd_ = ::open(file_.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    struct stat status {};
    // Appending continues the file of an earlier run, so the count starts at what it already
    // holds.
    size_ = fd_ >= 0 && ::fstat(fd_, &status) == 0 ? static_cast<juce::int64>(status.st_size) : 0;
}

void ProgramLog::closeFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void ProgramLog::rotate()
{
    closeFile();
    olderFile(file_, keptOldFiles_).deleteFile();
    // Goes from the highest number down, so that each target name is free before a file moves to
    // it. With two kept files, ".2" is deleted, ".1" becomes ".2", and then the current file
    // becomes ".1".
    for (int number = keptOldFiles_ - 1; number >= 1; --number)
        olderFile(file_, number).moveFileTo(olderFile(file_, number + 1));
    if (keptOldFiles_ > 0)
        file_.moveFileTo(olderFile(file_, 1));
    else
        file_.deleteFile();
    openFile();
}

void ProgramLog::logMessage(const juce::String& whole)
{
    const auto message = cutToLongestLine(whole);
    const bool forTerminal = kelvanto::log::levelOf(message) != kelvanto::log::Level::info;
    const auto now = juce::Time::getCurrentTime();
    const juce::String line =
        now.formatted("%Y-%m-%d %H:%M:%S.") + juce::String(now.getMilliseconds()).paddedLeft('0', 3) + " " + message;
    const std::string bytes = (line + "\n").toStdString();
    const juce::ScopedLock hold(lock_);
    // Checked before writing, so a line is not split over two files: with a limit of 1048576, a
    // size of 1048500 and a line of 100 bytes, the line opens the new file.
    if (fd_ >= 0 && size_ + static_cast<juce::int64>(bytes.size()) > rotationBytes_)
        rotate();
    if (fd_ >= 0) {
        size_t written = 0;
        // write() may take only part of the bytes or be interrupted by a signal, so the loop goes
        // on from the first unwritten byte. After another failure the rest of the line is dropped,
        // and size_ grows only by what was written.
        while (written < bytes.size()) {
            const ssize_t result = ::write(fd_, bytes.data() + written, bytes.size() - written);
            if (result < 0 && errno == EINTR)
                continue;
            if (result <= 0)
                break;
            written += static_cast<size_t>(result);
        }
        size_ += static_cast<juce::int64>(written);
    }
    if (terminal_ && (forTerminal || fd_ < 0))
        terminal_(message);
}

void ProgramLog::writeToStandardError(const juce::String& line)
{
    std::fprintf(stderr, "%s\n", line.toRawUTF8());
    std::fflush(stderr);
}
