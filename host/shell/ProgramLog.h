#pragma once
// The program's log: every line goes to a file in $XDG_STATE_HOME/Kelvanto/ (~/.local/state when
// unset), with its time; the terminal shows only warnings and errors. The file is kept small:
// past a size it becomes "Kelvanto.log.1" (the older ones move up, the oldest is dropped) and a
// new file starts. A line longer than longestLine is cut. Lines may come from any thread.

#include <juce_core/juce_core.h>

#include <functional>

class ProgramLog final : public juce::Logger {
public:
    static constexpr juce::int64 defaultRotationBytes = 1024 * 1024;
    static constexpr int defaultKeptOldFiles = 2;
    // The longest line kept, in characters: one line, whatever it holds, cannot push the earlier
    // history out of the rotated files. A longer one is cut and says how much was left out.
    static constexpr int longestLine = 8192;

    // Receives the lines the terminal shows (standard error in the program).
    using TerminalWriter = std::function<void(const juce::String& line)>;

    // "Kelvanto.log" in $XDG_STATE_HOME/Kelvanto, or in ~/.local/state/Kelvanto.
    static juce::File defaultFile();

    // A file that cannot be written is reported once on the terminal, which then shows every line.
    explicit ProgramLog(juce::File file, juce::int64 rotationBytes = defaultRotationBytes, int keptOldFiles = defaultKeptOldFiles,
                        TerminalWriter terminal = writeToStandardError);
    ~ProgramLog() override;

    const juce::File& file() const { return file_; }
    bool writesFile() const;

    void logMessage(const juce::String& message) override;

    static void writeToStandardError(const juce::String& line);

private:
    void openFile();
    void closeFile();
    void rotate();

    const juce::File file_;
    const juce::int64 rotationBytes_;
    const int keptOldFiles_;
    TerminalWriter terminal_;
    juce::CriticalSection lock_;
    // Written with plain write() calls: a line reaches the file at once, without the disk sync
    // that the framework's file stream adds to every flush (one per drum stroke otherwise).
    int fd_ = -1;
    juce::int64 size_ = 0;
};
