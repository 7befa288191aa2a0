#pragma once
// KelvantoSlider, the settings slider, and VolumeRowWidget, the row of the tempo and volume sheets
// and of the pause dialog: 48 high with rounded ends, the icon (a mute button in a volume row),
// the slider over 0..1, and the value ("56%", "0%" while muted; the tempo in a tempo row).
// Moving a muted volume's slider first unmutes it, then reports the new position.

#include "widgets/asset_image_view.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kelvanto {

// A horizontal slider over 0..1: a track 8 high, red up to the thumb, and the thumb picture
// "learn/slider-thumb.png", loaded once when the slider is built. A position outside 0..1 is
// shown at the nearer end.
class KelvantoSlider : public juce::Component {
public:
    static constexpr float trackHeight = 8.0f;
    static constexpr float thumbSize = 28.0f;

    KelvantoSlider(double value, std::function<void(double)> onChanged);

    double value() const { return value_; }
    void setValue(double value);
    // The thumb's image; none until it has loaded (the slider then draws no thumb).
    const juce::Image& thumbImage() const { return thumbImage_; }
    void setThumbImage(juce::Image image);

    // The track within the slider's bounds, and the thumb centre's x on it.
    juce::Rectangle<float> trackBounds() const;
    float thumbCentreX() const;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;

private:
    void moveTo(float x);

    double value_;
    std::function<void(double)> onChanged_;
    juce::Image thumbImage_;
};

class VolumeRowWidget : public juce::Component {
public:
    static constexpr int rowHeight = 48;
    static constexpr float iconButtonSize = 44.0f;
    static constexpr float tempoIconSize = 36.0f;
    static constexpr float pressedOpacity = 0.4f;
    static constexpr double lowestTempo = 60.0;
    static constexpr double tempoSpan = 180.0;

    struct Fields {
        juce::String icon;
        // A volume 0..1 in a volume row, a tempo in beats per minute in a tempo row.
        double value = 0.0;
        bool isMuted = false;
        bool isVolume = true;
        // Takes the slider position 0..1.
        std::function<void(double)> onChanged;
        // Takes the new mute flag; optional.
        std::function<void(bool)> onMuteChanged;
    };

    explicit VolumeRowWidget(Fields fields);

    // Rebuilds the row with new fields (the holder changed).
    void setFields(Fields fields);
    const Fields& fields() const { return fields_; }

    // The value text: "0%" while a volume is muted, else the volume in whole per cent (rounded);
    // a tempo rounded to a whole number.
    static juce::String valueText(const Fields& fields);
    // The slider's position: 0 while muted, the volume otherwise; (tempo - 60) / 180 in a tempo row.
    static double sliderPosition(const Fields& fields);

    KelvantoSlider& slider() { return slider_; }
    juce::Component& iconButton() { return iconButton_; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    class IconButton : public juce::Component {
    public:
        explicit IconButton(VolumeRowWidget& row);
        void setIcon(const juce::String& key, bool isButton);
        void resized() override;
        void mouseDown(const juce::MouseEvent&) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;

    private:
        VolumeRowWidget& row_;
        AssetImageView image_;
        bool isButton_ = true;
    };

    void sliderMoved(double position);
    void iconPressed();
    // Room for the widest value text, so the slider keeps its width while the value changes.
    float valueTextWidth() const;

    Fields fields_;
    IconButton iconButton_{*this};
    KelvantoSlider slider_;
};

}  // namespace kelvanto
