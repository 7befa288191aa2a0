/*
 * Keeps a settings page in step with one sensor of the sensors holder. Each change runs
 * sensorsChanged, which sets the bar's title, switches the body between content and the
 * disconnected text, and hands a listed sensor to the derived page. The scaffold owns the body,
 * and the body owns the content.
 */
#include "screens/connection/sensor_settings_page.h"

#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

namespace kelvanto {

class SensorSettingsPage::Body : public juce::Component {
public:
    void setContent(std::unique_ptr<juce::Component> content)
    {
        content_ = std::move(content);
        addAndMakeVisible(*content_);
        // Adding a child does not lay it out, and the body may already have its final size.
        resized();
    }

    void setListed(bool listed)
    {
        if (content_)
            content_->setVisible(listed);
        listed_ = listed;
        repaint();
    }
    bool listed() const { return listed_; }

    void resized() override
    {
        if (content_)
            content_->setBounds(getLocalBounds());
    }

    void paint(juce::Graphics& g) override
    {
        if (!listed_)
            drawStyledLine(g, disconnectedText, text_themes::textTheme.bodyText1, getLocalBounds().toFloat(),
                           juce::Justification::centred);
    }

private:
    std::unique_ptr<juce::Component> content_;
    bool listed_ = true;
};

SensorSettingsPage::SensorSettingsPage(std::string deviceId, juce::String fallbackTitle, juce::String tag,
                                       runtime::AppScope& scope)
    : sensors_(scope.get<SensorsModel>()),
      deviceId_(std::move(deviceId)),
      fallbackTitle_(std::move(fallbackTitle)),
      body_(new Body()),
      scaffold_(std::unique_ptr<juce::Component>(body_), tag, PageScaffold::Options())
{
    addAndMakeVisible(scaffold_);
}

SensorSettingsPage::~SensorSettingsPage()
{
    // The callback uses body_ and scaffold_, so the subscription ends while both still exist.
    sensorsListener_.reset();
}

void SensorSettingsPage::showContent(std::unique_ptr<juce::Component> content)
{
    body_->setContent(std::move(content));
    sensorsListener_ = sensors_.addListener([this] { sensorsChanged(); });
    // The first update is made by hand. It reaches the pure virtual showSensor, so it has to run
    // from the derived constructor and not from this class's own.
    sensorsChanged();
}

bool SensorSettingsPage::showsDisconnected() const
{
    return !body_->listed();
}

juce::String SensorSettingsPage::title() const
{
    const auto sensor = currentSensor();
    return sensor ? juce::String(sensor->displayName()) : fallbackTitle_;
}

void SensorSettingsPage::sensorsChanged()
{
    const auto sensor = currentSensor();
    if (auto* bar = scaffold_.topBar())
        bar->setTitle(title());
    // A missing sensor leaves the hidden content with its last values.
    body_->setListed(sensor != nullptr);
    if (sensor)
        showSensor(*sensor);
}

void SensorSettingsPage::resized()
{
    scaffold_.setBounds(getLocalBounds());
}

void SensorSettingsPage::drawCard(juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour(Theme::cardBackground);
    g.fillRoundedRectangle(area, cardRadius);
}

void SensorSettingsPage::drawLabelledValue(juce::Graphics& g, juce::Rectangle<float> row, const juce::String& label,
                                           const juce::String& value)
{
    const auto& style = text_themes::textTheme.bodyText1;
    // A row 358 wide leaves 326 inside the padding, 163 for the label and 163 for the value.
    const auto inner = row.reduced(static_cast<float>(rowPadding), 0.0f);
    drawStyledLine(g, label, style, inner.withWidth(inner.getWidth() / 2.0f), juce::Justification::centredLeft);
    drawStyledLine(g, value, style, inner.withTrimmedLeft(inner.getWidth() / 2.0f), juce::Justification::centredRight);
}

}  // namespace kelvanto
