#include "utils/styles/app_fonts.h"

#include "utils/images/embedded_files.h"
#include "utils/styles/font_fallback.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kelvanto::fonts {
namespace {

struct EmbeddedWeight {
    int weight;
    const char* styleName;
    const char* fileName;
};

constexpr std::array<EmbeddedWeight, 4> embeddedWeights{{
    {400, "Regular", "Montserrat-Regular.ttf"},
    {500, "Medium", "Montserrat-Medium.ttf"},
    {600, "SemiBold", "Montserrat-SemiBold.ttf"},
    {700, "Bold", "Montserrat-Bold.ttf"},
}};

// The bytes of the font files given to JUCE, which keeps its own copy of each.
std::atomic<size_t> createdTypefaceBytes{0};

const embedded::EmbeddedFile& fontFile(const char* fileName)
{
    for (const auto& file : embedded::fontFiles())
        if (juce::String(file.path) == fileName)
            return file;
    // The build embeds every font under assets/fonts; a missing one is a broken build.
    throw std::logic_error(std::string("the embedded font ") + fileName + " is missing from the build");
}

uint16_t readBigEndian16(const unsigned char* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
uint32_t readBigEndian32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The start of the table `tag` in a TrueType file, if present and at least `length` bytes long.
std::optional<size_t> findTable(const embedded::EmbeddedFile& file, const char* tag, size_t length)
{
    if (file.size < 12)
        return std::nullopt;
    const auto tableCount = readBigEndian16(file.data + 4);
    for (size_t i = 0; i < tableCount; ++i) {
        const auto record = 12 + 16 * i;
        if (record + 16 > file.size)
            return std::nullopt;
        if (std::memcmp(file.data + record, tag, 4) != 0)
            continue;
        const auto offset = readBigEndian32(file.data + record + 8);
        if (size_t(offset) + length > file.size)
            return std::nullopt;
        return offset;
    }
    return std::nullopt;
}

// (ascender - descender) / unitsPerEm from the 'hhea' and 'head' tables, as FreeType gives JUCE.
float computeHeightPerEm()
{
    const auto& file = fontFile(embeddedWeights[0].fileName);
    const auto head = findTable(file, "head", 54);
    const auto hhea = findTable(file, "hhea", 36);
    if (!head || !hhea)
        throw std::logic_error("the embedded Montserrat font has no readable metrics");
    const auto unitsPerEm = readBigEndian16(file.data + *head + 18);
    const auto ascender = static_cast<int16_t>(readBigEndian16(file.data + *hhea + 4));
    const auto descender = static_cast<int16_t>(readBigEndian16(file.data + *hhea + 6));
    return static_cast<float>(ascender - descender) / static_cast<float>(unitsPerEm);
}

// The characters a font file has a glyph for, in order (read once through FreeType's character map).
std::shared_ptr<const std::vector<FT_ULong>> charactersOf(const embedded::EmbeddedFile& file)
{
    auto characters = std::make_shared<std::vector<FT_ULong>>();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return characters;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, file.data, static_cast<FT_Long>(file.size), 0, &face) == 0) {
        FT_UInt glyph = 0;
        for (auto c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph))
            characters->push_back(c);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    std::sort(characters->begin(), characters->end());
    return characters;
}

// The embedded face of `file`, drawing the characters it lacks with a system font.
juce::Typeface::Ptr embeddedTypeface(const embedded::EmbeddedFile& file)
{
    auto characters = charactersOf(file);
    return withSystemFallback(juce::Typeface::createSystemTypefaceFor(file.data, file.size), [characters](juce::juce_wchar c) {
        return std::binary_search(characters->begin(), characters->end(), static_cast<FT_ULong>(c));
    });
}

}  // namespace

int embeddedWeight(int weight)
{
    if (weight <= 400)
        return 400;
    if (weight >= 700)
        return 700;
    return (weight + 50) / 100 * 100;
}

juce::String styleNameForWeight(int weight)
{
    const auto wanted = embeddedWeight(weight);
    for (const auto& entry : embeddedWeights)
        if (entry.weight == wanted)
            return entry.styleName;
    return embeddedWeights[0].styleName;
}

int weightForStyleName(const juce::String& styleName)
{
    for (const auto& entry : embeddedWeights)
        if (styleName.equalsIgnoreCase(entry.styleName))
            return entry.weight;
    if (styleName.containsIgnoreCase("bold"))
        return 700;
    return 400;
}

juce::Typeface::Ptr montserratTypeface(int weight)
{
    // Created once and never destroyed: fonts in use may outlive any static destructor.
    using Typefaces = std::array<juce::Typeface::Ptr, embeddedWeights.size()>;
    static const Typefaces* typefaces = [] {
        auto* created = new Typefaces();
        for (size_t i = 0; i < embeddedWeights.size(); ++i) {
            const auto& file = fontFile(embeddedWeights[i].fileName);
            (*created)[i] = embeddedTypeface(file);
            createdTypefaceBytes += file.size;
        }
        return created;
    }();
    const auto wanted = embeddedWeight(weight);
    for (size_t i = 0; i < embeddedWeights.size(); ++i)
        if (embeddedWeights[i].weight == wanted)
            return (*typefaces)[i];
    return (*typefaces)[0];
}

size_t typefaceBytes()
{
    return createdTypefaceBytes.load();
}

float heightPerEmPoint()
{
    static const float factor = computeHeightPerEm();
    return factor;
}

juce::Font montserrat(int weight, float size)
{
    return juce::Font(montserratTypeface(weight)).withHeight(size * heightPerEmPoint());
}

}  // namespace kelvanto::fonts
