/*
 * Draws a drum head whose colour spreads like a pie as tension rods are earned, with a cover,
 * lock, note and rods on top. Values enter through the constructor or update, and build turns them
 * into rod clocks, a fill range, a mask load and a cover. Everything is placed in design units and
 * mapped by one transform, so the parts stay aligned at any size. The grey, colour and skin
 * pictures are cached and need the mask, so nothing is painted before it has loaded. The cover is
 * a child, so paint draws below it and paintOverChildren above it.
 */
#include "widgets/rewards/drum_head_widget.h"

#include "models/classes/reward_view_rules.h"
#include "runtime/Curves.h"
#include "services/api/api_client.h"
#include "utils/images/asset_bundle.h"
#include "utils/images/image_loader.h"
#include "utils/painters/animation_image_painter.h"
#include "utils/platform/media_query_extension.h"
#include "widgets/cover_art_image.h"
#include "widgets/highway/highway_images.h"
#include "widgets/network_image_view.h"

namespace kelvanto {

namespace rv = reward_views;

namespace {

constexpr const char* drumKey = "assets/images/courses/drum-head-big.png";
constexpr const char* shadowKey = "assets/images/courses/drum-head-big-shadow.png";
constexpr const char* lockKey = "assets/images/courses/course-lock.png";
constexpr const char* noteKey = "assets/images/courses/music-note.png";
constexpr float shadowOpacity = 0.4f;
constexpr float lockImageScale = 0.85f;
// Where the skin picture's top lies, in design units.
constexpr float skinTop = 91.0f;
// The lock and note positions are top left corners in design units.
const juce::Point<float> lockPosition{172.0f, 200.0f};
const juce::Point<float> notePosition{160.0f, 197.0f};
const juce::Rectangle<float> designBox{0.0f, 0.0f, static_cast<float>(rv::drumHeadDesignWidth),
                                       static_cast<float>(rv::drumHeadDesignHeight)};

// In design units, with entry 0 for rod 1. Some areas start outside the design box, such as the
// one at x = -12.
const std::array<juce::Rectangle<float>, 8> rodAreas{{{200, -2, 104, 140},
                                                      {263, 113, 120, 84},
                                                      {264, 234, 120, 84},
                                                      {211, 298, 161, 113},
                                                      {73, 293, 97, 113},
                                                      {-6, 237, 113, 84},
                                                      {-12, 105, 120, 90},
                                                      {75, 9, 91, 127}}};

// The picture with every pixel's red, green and blue replaced by their weighted sum: a grey that
// keeps the picture's light and shade.
juce::Image greyed(const juce::Image& picture, const rv::GreyWeights& weights)
{
    // The conversion can hand back the same shared pixels when the format already fits, so the
    // copy keeps the bundle's picture from being changed.
    juce::Image result = picture.convertedToFormat(juce::Image::ARGB).createCopy();
    const juce::Image::BitmapData pixels(result, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            // The colour read here is not premultiplied, so a half-transparent edge pixel gets the
            // same grey as an opaque one and keeps its alpha.
            const auto source = pixels.getPixelColour(x, y);
            if (source.getAlpha() == 0)
                continue;
            const double grey =
                weights.red * source.getRed() + weights.green * source.getGreen() + weights.blue * source.getBlue();
            // With weights of 0.3, 0.6 and 0.1, a pixel of 100, 50, 200 becomes 30 + 30 + 20 = 80.
            // The limit matters for weights that add up to more than 1, whose sum could pass 255.
            const auto level = static_cast<juce::uint8>(juce::jlimit(0, 255, juce::roundToInt(grey)));
            pixels.setPixelColour(x, y, juce::Colour(level, level, level, source.getAlpha()));
        }
    return result;
}

// A blank picture of the design space at `layerScale` pixels per unit, and a context that draws
// in design units.
juce::Image designImage(float layerScale)
{
    // At least one pixel each way, so a width of 0 still gives a picture that can be drawn into.
    // The last argument clears it to transparent.
    return juce::Image(juce::Image::ARGB, std::max(1, juce::roundToInt(designBox.getWidth() * layerScale)),
                       std::max(1, juce::roundToInt(designBox.getHeight() * layerScale)), true);
}

}  // namespace

// The drum's filtered pictures, drawn at the size the drum head is shown at.
struct DrumHeadWidget::Layers {
    float pixelScale = 0.0f;
    double width = 0.0;
    bool lockedLook = false;
    bool unlocking = false;
    const void* mask = nullptr;  // the mask picture they were made from
    float layerScale = 1.0f;  // pixels per design unit
    juce::Image grey;  // shadow and grey drum
    juce::Image greyOpened;  // the same at the end of the unlock, while one runs
    juce::Image colour;  // the drum in colour
    juce::Image skin;  // the masked flat skin

    // The progress of an unlock is left out on purpose of the comparison: only whether one runs
    // and which look it gives count, so the pictures are reused from frame to frame while paint
    // blends them. The mask is compared by identity, which notices a newly loaded picture.
    bool matches(float scale, const Values& values) const
    {
        return pixelScale == scale && width == values.width &&
            lockedLook == rv::hasLockedLook(values.locked, values.unlockValue) && unlocking == values.unlockValue.has_value() &&
            mask == ImageLoader::drumHeadMask().getPixelData();
    }
};

// Rods are numbered from 1, while the clocks and areas are indexed from 0. The number must lie
// between 1 and 8; it is not checked here.
juce::Rectangle<float> DrumHeadWidget::rodArea(int number)
{
    return rodAreas[static_cast<std::size_t>(number - 1)];
}

DrumHeadWidget::DrumHeadWidget(Values values)
    : DrumHeadWidget(std::move(values), runtime::taskScheduler())
{
}

DrumHeadWidget::DrumHeadWidget(Values values, runtime::Scheduler& scheduler)
    : scheduler_(scheduler),
      values_(std::move(values)),
      tensionRods_(values_.earnedRods),
      fillFrom_(static_cast<double>(values_.earnedRods)),
      fillTo_(static_cast<double>(values_.earnedRods + std::max<std::int64_t>(0, values_.newRods))),
      fill_(scheduler, runtime::Milliseconds(rv::fillMilliseconds))
{
    setInterceptsMouseClicks(false, false);
    listening_.push_back(fill_.addListener([this] { repaint(); }));
    for (auto& rod : rods_) {
        // A rod's clock counts in animation frames rather than from 0 to 1, and drawRod uses its
        // value to choose the frame.
        rod = std::make_unique<runtime::AnimationController>(scheduler, runtime::Milliseconds(rv::rodRunMilliseconds), 0.0, 0.0,
                                                             rv::rodStillFrame);
        listening_.push_back(rod->addListener([this] { repaint(); }));
    }
    // The pie grows once, from the creation on.
    fill_.animateTo(1.0, runtime::Milliseconds(rv::fillMilliseconds), runtime::Curves::easeOut);
    // Runs after the rod clocks exist, because it sets or schedules every one of them.
    build();
}

DrumHeadWidget::~DrumHeadWidget()
{
    // The delayed starts capture this, so none may run after the view is gone.
    for (auto& start : rodStarts_)
        start.cancel();
}

void DrumHeadWidget::update(Values values)
{
    values_ = std::move(values);
    build();
}

// Brings the clocks, fill, mask and cover into line with values_. It runs at creation and on every
// update, so each step has to bear repeating without restarting an animation that is under way.
void DrumHeadWidget::build()
{
    const auto added = std::max<std::int64_t>(0, values_.newRods);
    for (int i = 0; i < rv::drumHeadRodCount; ++i) {
        auto& rod = *rods_[static_cast<std::size_t>(i)];
        switch (rv::rodState(i, values_.earnedRods, added)) {
        case rv::RodState::still:
            rod.setValue(rv::rodStillFrame);
            break;
        case rv::RodState::appearing:
            startRod(i);
            break;
        case rv::RodState::absent:
            // A clock at 0 is how drawRod knows that a rod that is not new has nothing to show.
            rod.setValue(0.0);
            break;
        }
    }
    // tensionRods_ is the count at creation. Once the earned count differs from it, the pie jumps
    // to its new end instead of growing: with 5 earned and 1 new, the range is 5 to 6 and 6 is
    // shown at once.
    if (values_.earnedRods != tensionRods_) {
        fillFrom_ = static_cast<double>(values_.earnedRods);
        fillTo_ = static_cast<double>(values_.earnedRods + added);
        fill_.setValue(1.0);
    }
    const int bucket = rv::pixelScaleBucket(MediaQueryExtension::devicePixelRatio(this));
    // On the first build bucket_ is empty, so a mask that is already loaded is kept. Later a load
    // starts when the bucket has changed or there is still no mask, but not while another load is
    // running.
    if (!maskLoading_ && ((bucket_ && *bucket_ != bucket) || !ImageLoader::drumHeadMask().isValid()))
        static_cast<void>(loadMask(MediaQueryExtension::devicePixelRatio(this)));
    // Stored only after the test above, which needs the previous bucket.
    bucket_ = bucket;
    updateCover();
    repaint();
}

void DrumHeadWidget::startRod(int index)
{
    // Each new rod's start is scheduled once, from the first build that shows it: later builds
    // neither restart nor delay it.
    if (rodScheduled_[static_cast<std::size_t>(index)])
        return;
    rodScheduled_[static_cast<std::size_t>(index)] = true;
    // Cancelled with the view, so it never reaches a view that is gone; a rod that already moved
    // is not started again.
    rodStarts_[static_cast<std::size_t>(index)] = scheduler_.postAfter(
        runtime::Milliseconds(rv::rodStartDelayMilliseconds[static_cast<std::size_t>(index)]), [this, index] {
            auto& rod = *rods_[static_cast<std::size_t>(index)];
            if (rod.value() == 0.0)
                rod.animateTo(rv::rodLastAnimatedFrame, runtime::Milliseconds(rv::rodRunMilliseconds));
        });
}

// Loads the mask for a display scale, then refreshes what depends on it. A failure is logged and
// goes no further, and a later build tries again if there is still no valid mask.
runtime::Task<void> DrumHeadWidget::loadMask(double devicePixelRatio)
{
    // Set before the first wait, so that build and parentHierarchyChanged do not start a second
    // load meanwhile.
    maskLoading_ = true;
    try {
        co_await ImageLoader::loadDrumHeadImage(devicePixelRatio, AssetBundle::shared());
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("drum head mask not loaded: ") + error.what());
    }
    maskLoading_ = false;
    // The cached pictures were made with the earlier mask. The cover is updated next because its
    // visibility depends on the mask being valid.
    layers_.reset();
    updateCover();
    repaint();
}

// The pie's size in rods, not as a share: from 3 to 5 at half progress gives 4, which clipperPath
// turns into an angle.
double DrumHeadWidget::fillValue() const
{
    return fillFrom_ + (fillTo_ - fillFrom_) * fill_.value();
}

// Moves the design box's centre to the origin, scales, then moves it to the view's centre. Scaling
// about the centre keeps the drum in the middle while the unlock value changes its size.
juce::AffineTransform DrumHeadWidget::designToLocal() const
{
    const auto scale = static_cast<float>(rv::drumHeadScale(values_.width, values_.unlockValue));
    const auto centre = getLocalBounds().toFloat().getCentre();
    return juce::AffineTransform::translation(-designBox.getCentreX(), -designBox.getCentreY()).scaled(scale).translated(centre);
}

// With a rod count of 8, 4 rods give a turn of 0.5, the right half of the box's ellipse. Values
// beyond the range are clamped, and 0 gives an empty path, which tells paint to skip the colour.
juce::Path DrumHeadWidget::clipperPath(juce::Rectangle<float> box, double rods)
{
    juce::Path path;
    const double turn = std::clamp(rods, 0.0, static_cast<double>(rv::drumHeadRodCount)) / rv::drumHeadRodCount;
    if (turn <= 0.0)
        return path;
    // A complete turn uses a plain ellipse, which has no seam where a segment's two straight edges
    // would meet.
    if (turn >= 1.0) {
        path.addEllipse(box);
        return path;
    }
    path.addPieSegment(box, 0.0f, static_cast<float>(turn * juce::MathConstants<double>::twoPi), 0.0f);
    return path;
}

// Creates, replaces, hides or places the cover. Called after new values, a resize or a mask load,
// as each of these can change whether it shows or where it lies.
void DrumHeadWidget::updateCover()
{
    if (!values_.drumHeadEarned) {
        cover_.reset();
        return;
    }
    // The view is made again only for another address, so repeated updates keep the picture it
    // already has.
    if (!cover_ || coverUrl_ != values_.coverArtUrl) {
        coverUrl_ = values_.coverArtUrl;
        // The skin mask leaves a circle open, so the cover is cut to that circle.
        cover_ = std::make_unique<NetworkImageView>(NetworkImageView::Style{
            .fit = NetworkImageView::Fit::stretch, .placeholder = CoverArtImage::placeholderGrey, .cornerRadius = 1.0e4f});
        auto& api = ApiClient::instance();
        // Without token headers or with an empty address no source is set.
        if (api.tokenHeaders() && !coverUrl_.empty())
            cover_->setSource(coverUrl_, api.tokenHeadersFor(coverUrl_));
        addAndMakeVisible(*cover_);
    }
    // Hidden until the mask is there, since the drum around it is not painted before then either.
    cover_->setVisible(ImageLoader::drumHeadMask().isValid());
    cover_->setBounds(coverArea.transformedBy(designToLocal()).toNearestInt());
}

void DrumHeadWidget::resized()
{
    updateCover();
}

void DrumHeadWidget::parentHierarchyChanged()
{
    // Shown on another display, the drum head may need the mask of another scale folder.
    const int bucket = rv::pixelScaleBucket(MediaQueryExtension::devicePixelRatio(this));
    // During a load bucket_ keeps its old value, so a later build still sees the difference and
    // can load the right mask.
    if (bucket_ && *bucket_ != bucket && !maskLoading_) {
        bucket_ = bucket;
        static_cast<void>(loadMask(MediaQueryExtension::devicePixelRatio(this)));
    }
}

// Returns the cached pictures, making them again when the scale, the values or the mask no longer
// match. The pointer belongs to layers_ and holds until the next rebuild or mask load; null means
// there is no mask yet.
const DrumHeadWidget::Layers* DrumHeadWidget::layersFor(float pixelScale)
{
    const auto& mask = ImageLoader::drumHeadMask();
    if (!mask.isValid())
        return nullptr;
    if (layers_ && layers_->matches(pixelScale, values_))
        return layers_.get();

    auto layers = std::make_unique<Layers>();
    layers->pixelScale = pixelScale;
    layers->width = values_.width;
    layers->lockedLook = rv::hasLockedLook(values_.locked, values_.unlockValue);
    layers->unlocking = values_.unlockValue.has_value();
    layers->mask = mask.getPixelData();
    // If the design space were 400 wide, a drum shown 200 wide at 2 pixels per unit would get 200
    // / 400 * 2 = 1 pixel per design unit.
    layers->layerScale = static_cast<float>(values_.width / rv::drumHeadDesignWidth) * pixelScale;

    auto& bundle = AssetBundle::shared();
    // Rounded up so that the artwork is taken at the needed scale or above: 1.3 asks for 2, and
    // anything below 1 asks for 1.
    const float sourceScale = std::max(1.0f, std::ceil(layers->layerScale));
    const auto drum = bundle.getImage(drumKey, sourceScale);
    const auto drawDesign = [&](const juce::Image& target, const juce::Image& picture, juce::Rectangle<float> area,
                                float opacity) {
        juce::Graphics g(target);
        g.addTransform(juce::AffineTransform::scale(layers->layerScale));
        g.setOpacity(opacity);
        g.drawImage(picture, area, juce::RectanglePlacement::stretchToFit);
    };
    const auto greyLayer = [&](const rv::GreyWeights& weights) {
        auto image = designImage(layers->layerScale);
        drawDesign(image, bundle.getImage(shadowKey, sourceScale), designBox, shadowOpacity);
        drawDesign(image, greyed(drum, weights), designBox, 1.0f);
        return image;
    };
    // During an unlock this is the grey at its start, with greyOpened as the grey at its end.
    // Making only these two spares a pass over all pixels on each frame.
    layers->grey = greyLayer(rv::greyWeights(values_.locked, values_.unlockValue ? std::optional<double>(0.0) : std::nullopt));
    if (layers->unlocking)
        layers->greyOpened = greyLayer(rv::greyWeights(true, 1.0));
    layers->colour = designImage(layers->layerScale);
    drawDesign(layers->colour, drum, designBox, 1.0f);
    // The mask's pixels multiply the flat skin: the colour where the mask covers, nothing elsewhere.
    layers->skin = designImage(layers->layerScale);
    // The tinted mask keeps the design box's size but starts 91 units down.
    drawDesign(layers->skin, HighwayImages::tinted(mask, layers->lockedLook ? lockedSkin : openSkin), designBox.withY(skinTop),
               1.0f);
    // Handed over only when all the pictures are finished, so the cache never holds a partly built
    // set.
    layers_ = std::move(layers);
    return layers_.get();
}

// Stacks the layers from the bottom: grey drum, opened grey, colour pie, skin.
void DrumHeadWidget::paint(juce::Graphics& g)
{
    const float pixelScale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto* layers = layersFor(pixelScale);
    if (layers == nullptr)
        return;
    const auto toLocal = designToLocal();
    // Undoes the pixels per design unit first, then places the design space in the view.
    const auto layerToLocal = juce::AffineTransform::scale(1.0f / layers->layerScale).followedBy(toLocal);

    g.drawImageTransformed(layers->grey, layerToLocal);
    if (layers->unlocking && layers->greyOpened.isValid()) {
        // The opened grey fades in over the first one: an unlock value of 0.25 draws it at a
        // quarter strength.
        g.setOpacity(static_cast<float>(std::clamp(*values_.unlockValue, 0.0, 1.0)));
        g.drawImageTransformed(layers->greyOpened, layerToLocal);
        // Opacity belongs to the context and would otherwise carry over to the colour layer.
        g.setOpacity(1.0f);
    }
    const auto pie = clipperPath(designBox, fillValue());
    if (!pie.isEmpty()) {
        juce::Graphics::ScopedSaveState saved(g);
        // The pie is built in design units and mapped by the same transform as the layers, so its
        // centre stays on the drum's centre.
        g.reduceClipRegion(pie, toLocal);
        g.drawImageTransformed(layers->colour, layerToLocal);
    }
    // An earned drum head shows its cover in place of the skin.
    if (!values_.drumHeadEarned) {
        g.setOpacity(static_cast<float>(std::clamp(rv::skinOpacity(values_.unlockValue), 0.0, 1.0)));
        g.drawImageTransformed(layers->skin, layerToLocal);
        g.setOpacity(1.0f);
    }
}

// Draws the lock, the note and the rods here so that they lie above the cover, which is a child
// component.
void DrumHeadWidget::paintOverChildren(juce::Graphics& g)
{
    if (!ImageLoader::drumHeadMask().isValid())
        return;
    const float pixelScale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto toLocal = designToLocal();
    auto& bundle = AssetBundle::shared();
    const auto drawNatural = [&](const char* key, juce::Point<float> at, float imageScale, double opacity) {
        const auto size = bundle.logicalBounds(key);
        // The picture's own size is taken as design units: a lock 100 wide covers 85 at the scale
        // of 0.85.
        const juce::Rectangle<float> area(at.x, at.y, size.getWidth() * imageScale, size.getHeight() * imageScale);
        g.setOpacity(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
        g.drawImage(bundle.getImage(key, pixelScale), area.transformedBy(toLocal), juce::RectanglePlacement::stretchToFit);
        g.setOpacity(1.0f);
    };
    // No opacity means that the lock is not drawn at all; the note works the same way.
    if (const auto opacity = rv::lockOpacity(values_.locked, values_.unlockValue))
        drawNatural(lockKey, lockPosition, lockImageScale, *opacity);
    if (const auto opacity = rv::noteOpacity(values_.drumHeadEarned, values_.locked, values_.unlockValue))
        drawNatural(noteKey, notePosition, 1.0f, *opacity);
    for (int number = 1; number <= rv::drumHeadRodCount; ++number)
        drawRod(g, number, pixelScale);
}

void DrumHeadWidget::drawRod(juce::Graphics& g, int number, float pixelScale) const
{
    const int index = number - 1;
    const double clock = rods_[static_cast<std::size_t>(index)]->value();
    const bool isNew =
        rv::rodState(index, values_.earnedRods, std::max<std::int64_t>(0, values_.newRods)) == rv::RodState::appearing;
    auto& bundle = AssetBundle::shared();
    juce::Image picture;
    // A new rod plays its animation, drawn from the frame its clock has reached. Other rods use
    // one still picture, or none while their clock is at 0.
    if (isNew) {
        const juce::String key = "assets/images/courses/tension-rod-" + juce::String(number) + ".webp";
        // Maps the clock from the nominal number of frames to the number the picture really has;
        // with no result there is nothing to draw yet.
        const auto frame = AnimationImagePainter::frameIndex(rv::rodNominalFrames, bundle.frameCount(key), clock);
        if (!frame)
            return;
        picture = bundle.getFrame(key, *frame, pixelScale);
    } else if (clock == 0.0) {
        return;
    } else {
        picture = bundle.getImage("assets/images/courses/tension-rod-static-" + juce::String(number) + ".png", pixelScale);
    }
    // Both kinds of picture fill the same area, so a rod stays in place when it changes from
    // moving to still.
    g.drawImage(picture, rodArea(number).transformedBy(designToLocal()), juce::RectanglePlacement::stretchToFit);
}

}  // namespace kelvanto
