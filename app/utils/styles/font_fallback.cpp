#include "utils/styles/font_fallback.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace kelvanto::fonts {
namespace {

// A glyph number of a wrapped face is a code point (below 1 << 21); the bits above name the face
// it comes from: 0 the primary, n the n-th system face (counted from 1).
constexpr int glyphBits = 21;
constexpr int glyphMask = (1 << glyphBits) - 1;
constexpr size_t mostSystemFaces = 1000;  // (1000 << 21) is still a positive int

// fontconfig's choice of the font file that draws `c` in sans-serif text: the first, in its order
// of preference, that has a glyph for `c` and whose face is the file's first (the one JUCE opens
// from a file's bytes: a collection's other faces cannot be opened that way).
std::optional<juce::File> fontFileFor(juce::juce_wchar c)
{
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    if (pattern == nullptr || wanted == nullptr) {
        if (pattern != nullptr)
            FcPatternDestroy(pattern);
        if (wanted != nullptr)
            FcCharSetDestroy(wanted);
        return std::nullopt;
    }
    FcCharSetAddChar(wanted, static_cast<FcChar32>(c));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    if (sorted == nullptr)
        return std::nullopt;
    std::optional<juce::File> found;
    for (int i = 0; i < sorted->nfont && !found; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, static_cast<FcChar32>(c)) &&
            FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
            (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch || index == 0))
            found = juce::File(juce::String::fromUTF8(reinterpret_cast<const char*>(file)));
    }
    FcFontSetDestroy(sorted);
    return found;
}

// The system faces fallback text has used, each opened once and kept for the process (text drawn
// with them may outlive any static destructor); a glyph number names them by index.
class SystemFaces {
public:
    static SystemFaces& instance()
    {
        static auto* faces = new SystemFaces();
        return *faces;
    }

    // The index of the face that draws `c`, or none.
    std::optional<size_t> faceFor(juce::juce_wchar c)
    {
        const std::lock_guard lock(mutex_);
        if (const auto known = byCharacter_.find(c); known != byCharacter_.end())
            return known->second;
        const auto index = open(fontFileFor(c));
        byCharacter_.emplace(c, index);
        return index;
    }

    juce::Typeface::Ptr face(size_t index)
    {
        const std::lock_guard lock(mutex_);
        return index < faces_.size() ? faces_[index].typeface : nullptr;
    }

private:
    struct Face {
        juce::File file;
        juce::Typeface::Ptr typeface;
    };

    // A font file larger than this is not read into memory for a few characters.
    static constexpr juce::int64 largestFontFile = 64 * 1024 * 1024;

    std::optional<size_t> open(const std::optional<juce::File>& file)
    {
        if (!file)
            return std::nullopt;
        for (size_t i = 0; i < faces_.size(); ++i)
            if (faces_[i].file == *file)
                return i;
        if (faces_.size() >= mostSystemFaces || file->getSize() > largestFontFile)
            return std::nullopt;
        juce::MemoryBlock bytes;
        if (!file->loadFileAsData(bytes) || bytes.isEmpty())
            return std::nullopt;
        auto typeface = juce::Typeface::createSystemTypefaceFor(bytes.getData(), bytes.getSize());
        // A file JUCE could not open gives a face without a name, and without glyphs.
        if (typeface == nullptr || typeface->getName().isEmpty())
            return std::nullopt;
        faces_.push_back({*file, typeface});
        return faces_.size() - 1;
    }

    std::mutex mutex_;
    std::map<juce::juce_wchar, std::optional<size_t>> byCharacter_;
    std::vector<Face> faces_;
};

// Set while a system face lays text out: a face that lacks a glyph asks JUCE's own fallback,
// which the look-and-feel answers with the app's typeface; that one must not hand the character
// back to the system face.
thread_local bool insideSystemFace = false;

bool isControl(juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

class FallbackTypeface final : public juce::Typeface {
public:
    FallbackTypeface(juce::Typeface::Ptr primary, GlyphCoverage covers)
        : juce::Typeface(primary->getName(), primary->getStyle()),
          primary_(std::move(primary)),
          covers_(std::move(covers))
    {
    }

    float getAscent() const override { return primary_->getAscent(); }
    float getDescent() const override { return primary_->getDescent(); }
    float getHeightToPointsFactor() const override { return primary_->getHeightToPointsFactor(); }

    float getStringWidth(const juce::String& text) override
    {
        float width = 0.0f;
        forEachRun(text, [&width](juce::Typeface& face, const juce::String& run, int) { width += face.getStringWidth(run); });
        return width;
    }

    void getGlyphPositions(const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
    {
        xOffsets.add(0.0f);
        float x = 0.0f;
        forEachRun(text, [&](juce::Typeface& face, const juce::String& run, int tag) {
            juce::Array<int> runGlyphs;
            juce::Array<float> runOffsets;
            face.getGlyphPositions(run, runGlyphs, runOffsets);
            for (int i = 0; i < runGlyphs.size(); ++i) {
                glyphs.add(tag | (runGlyphs[i] & glyphMask));
                xOffsets.add(x + runOffsets[i + 1]);
            }
            x += runOffsets.isEmpty() ? 0.0f : runOffsets.getLast();
        });
    }

    bool getOutlineForGlyph(int glyph, juce::Path& path) override
    {
        return faceOf(glyph)->getOutlineForGlyph(glyph & glyphMask, path);
    }

    juce::EdgeTable* getEdgeTableForGlyph(int glyph, const juce::AffineTransform& transform, float fontHeight) override
    {
        return faceOf(glyph)->getEdgeTableForGlyph(glyph & glyphMask, transform, fontHeight);
    }

private:
    // The face that draws `c`: its tag (0 for the primary) and the face.
    std::pair<int, juce::Typeface::Ptr> faceForCharacter(juce::juce_wchar c)
    {
        if (insideSystemFace || isControl(c) || covers_(c))
            return {0, primary_};
        auto& faces = SystemFaces::instance();
        if (const auto index = faces.faceFor(c))
            if (auto face = faces.face(*index))
                return {static_cast<int>(*index + 1) << glyphBits, face};
        return {0, primary_};
    }

    juce::Typeface::Ptr faceOf(int glyph)
    {
        const int index = glyph >> glyphBits;
        if (index > 0)
            if (auto face = SystemFaces::instance().face(static_cast<size_t>(index - 1)))
                return face;
        return primary_;
    }

    // Calls `apply` with each run of `text` that one face draws, in order.
    template <typename Apply> void forEachRun(const juce::String& text, Apply&& apply)
    {
        auto start = text.getCharPointer();
        if (start.isEmpty())
            return;
        auto [tag, face] = faceForCharacter(*start);
        for (auto position = start; !position.isEmpty();) {
            auto next = position;
            next.getAndAdvance();
            auto [nextTag, nextFace] =
                next.isEmpty() ? std::pair<int, juce::Typeface::Ptr>{-1, nullptr} : faceForCharacter(*next);
            if (nextTag != tag) {
                const bool whole = start == text.getCharPointer() && next.isEmpty();
                const juce::ScopedValueSetter<bool> inside(insideSystemFace, insideSystemFace || tag != 0);
                apply(*face, whole ? text : juce::String(start, next), tag);
                start = next;
                tag = nextTag;
                face = nextFace;
            }
            position = next;
        }
    }

    juce::Typeface::Ptr primary_;
    GlyphCoverage covers_;
};

}  // namespace

juce::Typeface::Ptr withSystemFallback(juce::Typeface::Ptr primary, GlyphCoverage covers)
{
    if (primary == nullptr)
        return primary;
    return new FallbackTypeface(std::move(primary), std::move(covers));
}

}  // namespace kelvanto::fonts
