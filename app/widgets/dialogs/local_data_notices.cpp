/*
 * Turns the two outcomes of trouble with the data file into text: one message is wrapped in a
 * warning dialog, the other is returned as a bare string for its caller to show. Nothing here
 * touches the file itself; the functions only read the record or path they are given.
 */
#include "widgets/dialogs/local_data_notices.h"

#include "utils/styles/breakable_text.h"

namespace kelvanto {
namespace {

// Characters of a path that fit one line of the dialog.
constexpr int longestPathLine = 38;

}  // namespace

juce::String setAsideDatabaseMessage(const SetAsideDatabase& setAside)
{
    // Any reason but newerVersion is worded as damage, so a new reason needs its own branch here.
    const juce::String why = setAside.reason == SetAsideDatabase::Reason::newerVersion
        ? "The data on this computer was written by a newer version of Kelvanto, which this version cannot read. It was "
          "set aside, whole, for the newer version, and Kelvanto started afresh."
        : "The data on this computer was damaged and could not be read. It was set aside, whole, and Kelvanto started "
          "afresh.";
    // A path has few spaces to wrap at, so runs longer than 38 characters are given breaks.
    return why + "\n\nThe file is kept at:\n" + withBreaksInLongRuns(setAside.file.getFullPathName(), longestPathLine) +
        "\n\nSign in to bring your account, kits and courses back from the web service.";
}

std::unique_ptr<ErrorDialog> makeSetAsideDatabaseDialog(const SetAsideDatabase& setAside)
{
    return std::make_unique<ErrorDialog>(DialogType::warning, setAsideDatabaseMessage(setAside), setAsideDatabaseTitle, "OK",
                                         false);
}

juce::String changeNotSavedMessage(const std::string& path, SqliteDatabase::WriteRefusal why)
{
    // The path is UTF-8 bytes; decoding it explicitly keeps names with accents readable.
    const juce::String file = juce::String::fromUTF8(path.c_str());
    if (why == SqliteDatabase::WriteRefusal::diskFull)
        return "Your change was not saved: the disk that holds Kelvanto's data (" + file +
            ") is full. Until there is room, changes are not kept.";
    // Each refusal other than a full disk ends up with this text.
    return "Your change was not saved: Kelvanto's data file " + file +
        " can be read but not written. Until it can be written, changes are not kept.";
}

}  // namespace kelvanto
