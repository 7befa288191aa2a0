/*
 * Turns asset keys into images. Entries come from embedded SVG files, registered painters or, when
 * neither has the key, picture families that make one on demand. Each look-up goes through
 * resolve, which parses an SVG on first use; getFrame then paints the entry at a rounded scale and
 * caches the image. A key that leads nowhere gets a drawn placeholder instead of an error.
 * Registering a painter or animation first drops the images cached under its key.
 */
#include "utils/images/asset_bundle.h"
#include "runtime/Log.h"

#include "utils/images/asset_key.h"
#include "utils/images/built_in_art.h"
#include "utils/images/painted_on_first_use.h"
#include "utils/styles/theme.h"

#include <cmath>

namespace kelvanto {
namespace {

// These limits keep scale buckets between 10 and 800, so a scale of 0 still yields an image and a
// huge one cannot exhaust memory.
constexpr float minimumScale = 0.1f;
constexpr float maximumScale = 8.0f;

// Rounds a scale to hundredths for use in cache keys: 1.5 and 1.504 both give 150 and share one
// image, while 10 is limited to 8 and gives 800.
int scaleBucket(float scale)
{
    return juce::roundToInt(juce::jlimit(minimumScale, maximumScale, scale) * 100.0f);
}

// Painting uses this value instead of the requested scale, so an image's pixels do not depend on
// which caller in the bucket came first.
float bucketScale(int bucket)
{
    return static_cast<float>(bucket) / 100.0f;
}

// "tabs/free-play-tab.svg" -> "assets/images/tabs/free-play-tab.png"
juce::String keyOfSvgSource(const juce::String& path)
{
    return "assets/images/" + path.upToLastOccurrenceOf(".", false, false) + ".png";
}

// An SVG length such as "23", "23px" or "23.5"; 0 when absent or not a plain number.
float svgLength(const juce::XmlElement& svg, const char* attribute)
{
    const auto text = svg.getStringAttribute(attribute).trim();
    // A percentage is relative to a container that is not known here; the 0 makes parseSvg fall
    // back to the viewBox.
    if (text.isEmpty() || text.endsWithChar('%'))
        return 0.0f;
    // Reads the leading number and ignores what follows, so "23px" gives 23.
    return text.getFloatValue();
}

// The pixels of a picture of `size` points at `scale`.
juce::Point<int> imageSize(juce::Rectangle<float> size, float scale)
{
    // Part pixels round up: 23 points at 1.5 are 34.5 and give 35. Taking off 0.001 stops a
    // rounding error such as 30.0001 from adding a pixel, and the minimum of 1 keeps an empty size
    // from making an invalid image.
    return {std::max(1, static_cast<int>(std::ceil(size.getWidth() * scale - 0.001f))),
            std::max(1, static_cast<int>(std::ceil(size.getHeight() * scale - 0.001f)))};
}

juce::Image newImage(juce::Rectangle<float> size, float scale)
{
    const auto pixels = imageSize(size, scale);
    // Cleared to transparent at the start, since a painter need not cover the whole area.
    return juce::Image(juce::Image::ARGB, pixels.x, pixels.y, true, juce::SoftwareImageType());
}

}  // namespace

AssetBundle& AssetBundle::shared()
{
    // Built once, with the built-in art registered before any caller sees it. It is never deleted,
    // so code that runs during program exit can still use it.
    static AssetBundle* bundle = [] {
        auto* created = new AssetBundle();
        registerBuiltInArt(*created);
        return created;
    }();
    return *bundle;
}

AssetBundle::AssetBundle()
    : AssetBundle(embedded::imageSourceFiles())
{
}

// Entries point at the files instead of copying them, so the data behind `svgSources` must outlive
// the bundle. Nothing is parsed here; if two paths give the same key, the later one wins.
AssetBundle::AssetBundle(std::span<const embedded::EmbeddedFile> svgSources)
{
    for (const auto& file : svgSources) {
        const juce::String path(file.path);
        if (path.endsWithIgnoreCase(".svg") && !isRefusedAssetKey(path))
            entries_.insert_or_assign(keyOfSvgSource(path), SvgSource{&file, nullptr, {}, false});
    }
}

AssetBundle::~AssetBundle() = default;

// Tries the candidate keys in order and takes the first one registered. `foundKey` receives that
// candidate, which may differ from `key`.
const AssetBundle::Entry* AssetBundle::resolve(const juce::String& key, juce::String* foundKey) const
{
    const auto candidates = assetKeyCandidates(key);
    for (const auto& candidate : candidates) {
        if (const auto found = entries_.find(candidate); found != entries_.end()) {
            if (foundKey != nullptr)
                *foundKey = candidate;
            // A broken SVG ends the search: neither later candidates nor the families are tried.
            if (const auto* svg = std::get_if<SvgSource>(&found->second); svg != nullptr && !parseSvg(*svg))
                return nullptr;
            return &found->second;
        }
    }
    if (candidates.isEmpty())
        return nullptr;
    // Families are asked only for the last candidate, and only after no candidate was registered.
    const auto* fromFamily = resolveFromFamilies(candidates[candidates.size() - 1]);
    if (fromFamily != nullptr && foundKey != nullptr)
        *foundKey = candidates[candidates.size() - 1];
    return fromFamily;
}

const AssetBundle::Entry* AssetBundle::resolveFromFamilies(const juce::String& key) const
{
    if (const auto made = familyEntries_.find(key); made != familyEntries_.end())
        return &made->second;
    // Families are asked in the order of registration. One that returns no picture passes the key
    // on to the next, and a refusal is not remembered, so the next look-up asks again.
    for (const auto& [prefix, factory] : families_) {
        if (!key.startsWith(prefix))
            continue;
        if (auto picture = factory(key); picture.has_value() && picture->painter != nullptr) {
            const auto inserted =
                familyEntries_.insert_or_assign(key, Painted{picture->size.withZeroOrigin(), std::move(picture->painter)});
            return &inserted.first->second;
        }
    }
    return nullptr;
}

bool AssetBundle::parseSvg(const SvgSource& source) const
{
    if (source.drawable != nullptr)
        return true;
    if (source.parseAttempted)
        return false;  // parsed before and found broken
    // Set before any parsing, so that each failure below is final and its warning is logged only
    // once.
    source.parseAttempted = true;
    auto svg = juce::parseXML(
        juce::String::fromUTF8(reinterpret_cast<const char*>(source.file->data), static_cast<int>(source.file->size)));
    if (svg == nullptr || !svg->hasTagName("svg")) {
        log::warning(juce::String("The embedded picture ") + source.file->path + " is not an SVG document");
        return false;
    }
    auto width = svgLength(*svg, "width");
    auto height = svgLength(*svg, "height");
    // Commas become spaces, so "0,0,48,32" and "0 0 48 32" both give four tokens.
    const auto viewBox = juce::StringArray::fromTokens(svg->getStringAttribute("viewBox").replaceCharacter(',', ' '), " ", "");
    if (viewBox.size() == 4) {
        // Each side falls back by itself: a width of 24 without a height and a viewBox of "0 0 48
        // 32" give 24 by 32.
        if (width <= 0.0f)
            width = viewBox[2].getFloatValue();
        if (height <= 0.0f)
            height = viewBox[3].getFloatValue();
    }
    if (width <= 0.0f || height <= 0.0f) {
        log::warning(juce::String("The embedded picture ") + source.file->path + " has no size");
        return false;
    }
    // The drawable's coordinates are then points of the picture's own size. JUCE maps the viewBox
    // onto that size only when told how; SVG's own default is to fit it, centred.
    svg->setAttribute("width", juce::String(width));
    svg->setAttribute("height", juce::String(height));
    if (viewBox.size() == 4 && !svg->hasAttribute("preserveAspectRatio"))
        svg->setAttribute("preserveAspectRatio", "xMidYMid meet");
    source.drawable = juce::Drawable::createFromSVG(*svg);
    if (source.drawable == nullptr)
        return false;
    // Set only on success. sizeOf can rely on it because resolve never returns an SVG that failed
    // to parse.
    source.size = {0.0f, 0.0f, width, height};
    return true;
}

juce::Rectangle<float> AssetBundle::sizeOf(const Entry& entry) const
{
    return std::visit([](const auto& value) { return value.size; }, entry);
}

// Asking can do real work despite the const: it may parse an SVG or have a family make a picture,
// and either result is kept.
bool AssetBundle::contains(const juce::String& key) const
{
    return resolve(key) != nullptr;
}

juce::Rectangle<float> AssetBundle::logicalBounds(const juce::String& key) const
{
    if (const auto* entry = resolve(key))
        return sizeOf(*entry);
    // Matches the size at which placeholder draws, so a layout made from these bounds fits the
    // image that getImage returns.
    return {0.0f, 0.0f, placeholderSize, placeholderSize};
}

juce::Image AssetBundle::getImage(const juce::String& key, float scale)
{
    return getFrame(key, 0, scale);
}

// Gives 0 both for a still picture and for an unknown key; use contains to tell them apart.
int AssetBundle::frameCount(const juce::String& key) const
{
    if (const auto* entry = resolve(key))
        if (const auto* animation = std::get_if<Animation>(entry))
            return animation->frameCount;
    return 0;
}

juce::Image AssetBundle::getFrame(const juce::String& key, int frame, float scale)
{
    juce::String foundKey;
    const auto* entry = resolve(key, &foundKey);
    const auto* animation = entry != nullptr ? std::get_if<Animation>(entry) : nullptr;
    // A still picture counts as one frame, so frame 0 is valid for it and any other number gives
    // the placeholder.
    const auto frames = animation != nullptr ? animation->frameCount : 1;
    if (entry == nullptr || frame < 0 || frame >= frames)
        return placeholder(key, scale);
    // Uses the resolved key, so different requests that lead to one entry share its images.
    const auto cacheKey = std::make_tuple(foundKey, frame, scaleBucket(scale));
    if (const auto cached = cache_.find(cacheKey); cached != cache_.end())
        return cached->second;
    const auto bucket = bucketScale(std::get<2>(cacheKey));
    // An animation's frames are many and most are never shown: each is painted when first drawn.
    auto image = animation != nullptr ? paintedLater(*animation, frame, bucket) : rasterise(*entry, frame, bucket);
    // juce::Image is a shared handle: the cache and the caller hold the same pixels, and drawing
    // into the returned image would change the cached one.
    cache_.emplace(cacheKey, image);
    return image;
}

size_t AssetBundle::heldPixelBytes() const
{
    size_t bytes = 0;
    // The kelvanto:: prefix reaches the free function, which this member's own name would
    // otherwise hide.
    for (const auto& [key, image] : cache_)
        bytes += kelvanto::heldPixelBytes(image);
    for (const auto& [bucket, image] : placeholders_)
        bytes += kelvanto::heldPixelBytes(image);
    return bytes;
}

juce::Image AssetBundle::rasterise(const Entry& entry, int frame, float scale) const
{
    const auto size = sizeOf(entry);
    auto image = newImage(size, scale);
    paint(entry, image, frame, scale);
    return image;
}

juce::Image AssetBundle::paintedLater(const Animation& animation, int frame, float scale)
{
    const auto pixels = imageSize(animation.size, scale);
    // The lambda holds its own copy of the animation, so a late first paint still works after the
    // key has been registered anew.
    return paintedOnFirstUse(pixels.x, pixels.y,
                             [entry = Entry(animation), frame, scale](juce::Image& image) { paint(entry, image, frame, scale); });
}

void AssetBundle::paint(const Entry& entry, juce::Image& image, int frame, float scale)
{
    juce::Graphics g(image);
    // Painters work in points: at scale 2, a 24-point picture fills 48 pixels.
    g.addTransform(juce::AffineTransform::scale(scale));
    std::visit(
        [&](const auto& value) {
            using Kind = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Kind, SvgSource>) {
                // The drawable is not null here because entries reach paint through resolve, which
                // parses them first.
                value.drawable->draw(g, 1.0f);
            } else {
                const juce::Rectangle<float> area(value.size.getWidth(), value.size.getHeight());
                if constexpr (std::is_same_v<Kind, Painted>)
                    value.painter(g, area);
                else
                    value.painter(g, area, frame);
            }
        },
        entry);
}

juce::Image AssetBundle::placeholder(const juce::String& key, float scale)
{
    // insert reports true only for a new key, so repeated drawing does not flood the log.
    if (loggedKeys_.insert(key).second)
        juce::Logger::writeToLog(isRefusedAssetKey(key) ? "Asset key refused, drawing a placeholder: \"" + key + "\""
                                                        : "Asset not found, drawing a placeholder: \"" + key + "\"");
    const auto bucket = scaleBucket(scale);
    // One placeholder per scale bucket serves all missing keys, since the drawing does not depend
    // on the key.
    if (const auto cached = placeholders_.find(bucket); cached != placeholders_.end())
        return cached->second;
    const juce::Rectangle<float> area(placeholderSize, placeholderSize);
    auto image = newImage(area, bucketScale(bucket));
    {
        // The inner scope ends the Graphics before the image is stored and handed out.
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(bucketScale(bucket)));
        g.setColour(Theme::neutralGrey.withAlpha(0.25f));
        g.fillRoundedRectangle(area.reduced(1.0f), 3.0f);
        g.setColour(Theme::neutralGrey);
        g.drawRoundedRectangle(area.reduced(1.0f), 3.0f, 1.0f);
        g.drawLine({area.reduced(5.0f).getTopLeft(), area.reduced(5.0f).getBottomRight()}, 1.0f);
        g.drawLine({area.reduced(5.0f).getTopRight(), area.reduced(5.0f).getBottomLeft()}, 1.0f);
    }
    placeholders_.emplace(bucket, image);
    return image;
}

void AssetBundle::forgetCachedImages(const juce::String& key)
{
    // Drops each frame and scale held for the key. erase returns the next iterator, which keeps
    // the loop valid while it removes items.
    for (auto it = cache_.begin(); it != cache_.end();)
        it = std::get<0>(it->first) == key ? cache_.erase(it) : std::next(it);
}

void AssetBundle::registerPainted(const juce::String& key, juce::Rectangle<float> logicalSize, Painter painter)
{
    jassert(!isRefusedAssetKey(key) && painter != nullptr);
    // jassert acts only in debug builds, so the test is repeated to refuse bad input in release
    // builds too.
    if (isRefusedAssetKey(key) || painter == nullptr)
        return;
    // Without this, getFrame would go on returning the old picture from the cache.
    forgetCachedImages(key);
    entries_.insert_or_assign(key, Painted{logicalSize.withZeroOrigin(), std::move(painter)});
}

void AssetBundle::registerAnimation(const juce::String& key, juce::Rectangle<float> logicalSize, int frameCount,
                                    FramePainter painter)
{
    jassert(!isRefusedAssetKey(key) && painter != nullptr && frameCount > 0);
    // A refused call returns before anything changes, so an earlier registration of the key stays
    // in use.
    if (isRefusedAssetKey(key) || painter == nullptr || frameCount <= 0)
        return;
    forgetCachedImages(key);
    entries_.insert_or_assign(key, Animation{logicalSize.withZeroOrigin(), frameCount, std::move(painter)});
}

void AssetBundle::registerPaintedFamily(const juce::String& prefix, PictureFactory factory)
{
    jassert(prefix.isNotEmpty() && factory != nullptr);
    if (prefix.isEmpty() || factory == nullptr)
        return;
    // Appended, so where two prefixes match a key, the family registered first is asked first.
    families_.emplace_back(prefix, std::move(factory));
}

juce::StringArray AssetBundle::keys() const
{
    juce::StringArray all;
    // Lists registered entries only: pictures made by families are left out, and SVGs appear even
    // before they have been parsed.
    for (const auto& [key, entry] : entries_)
        all.add(key);
    return all;
}

}  // namespace kelvanto
