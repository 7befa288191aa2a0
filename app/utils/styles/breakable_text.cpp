#include "utils/styles/breakable_text.h"

namespace kelvanto {
namespace {

bool isSeparator(juce::juce_wchar character)
{
    return juce::String("/.-_?").containsChar(character);
}

juce::String runInLines(const juce::String& run, int longest)
{
    juce::String lines, line;
    int lastBreak = -1;  // the length of `line` up to its last separator
    for (const auto character : run) {
        if (line.length() >= longest) {
            const int cut = lastBreak > 0 ? lastBreak : longest;
            lines += line.substring(0, cut) + "\n";
            line = line.substring(cut);
            lastBreak = -1;
            for (int index = 0; index < line.length(); ++index)
                if (isSeparator(line[index]))
                    lastBreak = index + 1;
        }
        line += juce::String::charToString(character);
        if (isSeparator(character))
            lastBreak = line.length();
    }
    return lines + line;
}

}  // namespace

juce::String withBreaksInLongRuns(const juce::String& text, int longest)
{
    juce::String result, run;
    for (const auto character : text) {
        if (juce::CharacterFunctions::isWhitespace(character)) {
            result += runInLines(run, longest) + juce::String::charToString(character);
            run.clear();
        } else {
            run += juce::String::charToString(character);
        }
    }
    return result + runInLines(run, longest);
}

}  // namespace kelvanto
