// The program's log file: every line with its time in the file, only warnings and errors on the
// terminal, and the file kept small by rotation.
#include "ProgramLog.h"

#include "runtime/Log.h"

#include <gtest/gtest.h>

namespace {

// Drives ProgramLog against a temporary folder and checks what ends up in its files and on a
// recorded terminal. The recorder is a callback that appends to a list in the fixture, so the
// fixture has to outlive each log made with it. Most tests let the log go out of scope before they
// read the files back. Small limits force rotation within a few lines, and a plain file in the
// folder's place forces the fallback to the terminal.
class ProgramLogTest : public testing::Test {
protected:
    ~ProgramLogTest() override { folder.deleteRecursively(); }

    ProgramLog::TerminalWriter recordTerminal()
    {
        return [this](const juce::String& line) { terminal.add(line); };
    }

    juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kelvanto-log-" + juce::Uuid().toString());
    // Built from folder, so it must be declared after it. Nothing is created on disk here; the log
    // has to make the missing folders.
    juce::File file = folder.getChildFile("Kelvanto").getChildFile("Kelvanto.log");
    juce::StringArray terminal;
};

TEST_F(ProgramLogTest, TheFileKeepsEveryLineAndTheTerminalOnlyWarningsAndErrors)
{
    {
        ProgramLog log(file, ProgramLog::defaultRotationBytes, 2, recordTerminal());
        ASSERT_TRUE(log.writesFile());
        // JUCE keeps only the pointer and does not own the logger, so it is reset to null below
        // before the log is destroyed.
        juce::Logger::setCurrentLogger(&log);
        // A line without a level prefix, like the info line after it, belongs in the file only.
        juce::Logger::writeToLog("analytics event free_play_stroke");
        kelvanto::log::info("audio output: ALSA device \"default\"");
        kelvanto::log::warning("the settings file is not valid JSON");
        kelvanto::log::error("no audio output could be opened");
        juce::Logger::setCurrentLogger(nullptr);
    }
    // Compares the whole list, so an extra line or another order fails too. The terminal lines
    // carry no time.
    EXPECT_EQ(terminal,
              juce::StringArray({"warning: the settings file is not valid JSON", "error: no audio output could be opened"}));

    juce::StringArray lines;
    lines.addLines(file.loadFileAsString().trimEnd());
    // One line for each of the four messages, so the log adds no header of its own.
    ASSERT_EQ(lines.size(), 4) << file.loadFileAsString();
    EXPECT_TRUE(lines[0].endsWith(" analytics event free_play_stroke"));
    EXPECT_TRUE(lines[3].endsWith(" error: no audio output could be opened"));
    // "2026-12-17 09:20:01.123 " before each line
    for (const auto& line : lines)
        EXPECT_TRUE(line.substring(0, 24).matchesWildcard("????"
                                                          "-??"
                                                          "-?? ??:??:??.??? ",
                                                          false))
            << line;
    EXPECT_EQ(file.getParentDirectory().getFileName(), "Kelvanto");
}

TEST_F(ProgramLogTest, AFullFileMovesUpAndTheOldestIsDropped)
{
    constexpr juce::int64 limit = 400;
    // The higher the number, the older the file.
    const auto older = [&](int n) { return file.getSiblingFile("Kelvanto.log." + juce::String(n)); };
    {
        ProgramLog log(file, limit, 2, recordTerminal());
        // Each line takes 44 bytes: 24 for the time, 19 for the text and the newline. Nine fit
        // into 400 bytes (396), so three files hold at most 27 of the 60 lines and the first ones
        // must be gone.
        for (int i = 0; i < 60; ++i)
            log.logMessage("line " + juce::String(i).paddedLeft('0', 3) + " of the run");
    }
    for (const auto& kept : {file, older(1), older(2)}) {
        ASSERT_TRUE(kept.existsAsFile()) << kept.getFullPathName();
        EXPECT_LE(kept.getSize(), limit) << kept.getFullPathName();
    }
    // The 2 given to the constructor is the number of older files kept beside the current one.
    EXPECT_FALSE(older(3).existsAsFile());
    EXPECT_TRUE(file.loadFileAsString().contains("line 059")) << "the newest line is in the current file";
    EXPECT_FALSE((file.loadFileAsString() + older(1).loadFileAsString() + older(2).loadFileAsString()).contains("line 000"))
        << "the oldest lines went with the dropped file";
    EXPECT_TRUE(terminal.isEmpty());

    // A new run starts a new file when the last one is full.
    const auto lastBefore = file.loadFileAsString();
    {
        // With the limit set to the present size the file already counts as full, so the new
        // message must not be added to it.
        ProgramLog log(file, file.getSize(), 2, recordTerminal());
        log.logMessage("next run");
    }
    // The full file is moved as it is, with nothing lost or added.
    EXPECT_EQ(older(1).loadFileAsString(), lastBefore);
    EXPECT_TRUE(file.loadFileAsString().endsWith("next run\n"));
}

// A line of megabytes (a setting or an answer written out whole) is cut, so the history before it
// stays in the files.
TEST_F(ProgramLogTest, ALineOverTheCapIsCutAndTheHistoryStays)
{
    const auto older = [&](int n) { return file.getSiblingFile("Kelvanto.log." + juce::String(n)); };
    // The message has 8,388,615 characters: the 7 of "error: " and 8 times 1,048,576.
    const auto huge = "error: " + juce::String::repeatedString("x", 8 * 1024 * 1024);
    {
        ProgramLog log(file, ProgramLog::defaultRotationBytes, 2, recordTerminal());
        log.logMessage("the history before it");
        log.logMessage(huge);
        log.logMessage(huge);
        log.logMessage("the line after it");
    }
    // Joined from oldest to newest, so the lines stand in the order they were written, however
    // they were spread over the files.
    const auto all = older(2).loadFileAsString() + older(1).loadFileAsString() + file.loadFileAsString();
    EXPECT_TRUE(all.contains("the history before it"));
    EXPECT_TRUE(all.contains("the line after it"));
    // Two cut lines and two short ones stay below three caps; a single line written whole would
    // not have to.
    EXPECT_LT(all.length(), 3 * ProgramLog::longestLine);

    juce::StringArray lines;
    lines.addLines(all.trimEnd());
    ASSERT_EQ(lines.size(), 4);
    // The cap counts the message with its "error: " but without the time, so the number left out
    // is the full length less the cap.
    EXPECT_TRUE(
        lines[1].endsWith("x... (" + juce::String(huge.length() - ProgramLog::longestLine) + " more characters left out)"))
        << lines[1].getLastCharacters(80);
    ASSERT_EQ(terminal.size(), 2) << "the terminal shows the error, cut the same way";
    // The file's line is longer by the 24 characters of the time, which the terminal does not get.
    EXPECT_EQ(terminal[0].length(), lines[1].length() - 24);
}

TEST_F(ProgramLogTest, AnUnwritableFolderSendsEverythingToTheTerminal)
{
    ASSERT_TRUE(folder.createDirectory().wasOk());
    // A plain file with the folder's name stops the folder from being made even for root, whom
    // permissions would not stop.
    ASSERT_TRUE(folder.getChildFile("Kelvanto").replaceWithText("a file where the folder should be"));
    ProgramLog log(file, ProgramLog::defaultRotationBytes, 2, recordTerminal());
    EXPECT_FALSE(log.writesFile());
    log.logMessage("app started");
    // The first line is the warning from opening the log, the second the message. Without a file
    // even a line with no level goes to the terminal, so that it is not lost.
    ASSERT_EQ(terminal.size(), 2);
    EXPECT_TRUE(terminal[0].startsWith("warning: the log file ")) << terminal[0];
    EXPECT_EQ(terminal[1], "app started");
}

TEST(ProgramLogLocation, TheFileIsInTheStateFolder)
{
    const auto saved = juce::SystemStats::getEnvironmentVariable("XDG_STATE_HOME", {});
    ::setenv("XDG_STATE_HOME", "/tmp/state-home", 1);
    EXPECT_EQ(ProgramLog::defaultFile().getFullPathName(), "/tmp/state-home/Kelvanto/Kelvanto.log");
    ::setenv("XDG_STATE_HOME", "relative/ignored", 1);
    // The XDG standard has relative paths ignored, so the default below the home folder applies.
    // The second answer also shows that the variable is read at each call.
    EXPECT_EQ(ProgramLog::defaultFile(),
              juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".local/state/Kelvanto/Kelvanto.log"));
    ::setenv("XDG_STATE_HOME", saved.toRawUTF8(), 1);
}

}  // namespace
