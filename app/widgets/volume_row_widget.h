#pragma once
// VolumeRowWidget: one slider row, 48 high with rounded ends: the icon (a mute button in a volume
// row), the slider over 0..1, and the value ("56%", "0%" while muted; the tempo in a tempo row).
// Moving a muted volume's slider first unmutes it, then reports the new position.

#include "widgets/asset_image_view.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kelvanto {

// A horizontal slider over 0..1: a track 8 high, the thumb picture "learn/slider-thumb.png".
class KelvantoSlider : public juce::Component {
public:
    static constexpr float trackHeight = 8.0f;
    static constexpr float thumbSize = 28.0f;
    static constexpr const char* thumbKey = "assets/images/learn/slider-thumb.png";

    KelvantoSlider(double value, std::function<void(double)> onChanged);

    double value() const { return value_; }
    void setValue(double value);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;

private:
    double positionAt(float x) const;
    void moveTo(float x);

    double value_;
    std::function<void(double)> onChanged_;
    AssetImageView thumb_{thumbKey, juce::Rectangle<float>(thumbSize, thumbSize)};
};

class VolumeRowWidget : public juce::Component {
public:
    static constexpr int rowHeight = 48;
    static constexpr float iconButtonSize = 44.0f;

    struct Fields {
        juce::String icon;
        double value = 0.0;
        bool isMuted = false;
        bool isVolume = true;
        std::function<void(double)> onChanged;
        std::function<void(bool)> onMuteChanged;
    };

    explicit VolumeRowWidget(Fields fields);

    // Rebuilds the row with new fields (the holder changed).
    void setFields(Fields fields);
    const Fields& fields() const { return fields_; }

    // The value text: "0%" while a volume is muted, else the volume in whole per cent; a tempo
    // rounded to a whole number.
    static juce::String valueText(const Fields& fields);
    // The slider's position: 0 while muted, the volume otherwise; (tempo - 60) / 180 in a tempo row.
    static double sliderPosition(const Fields& fields);

    KelvantoSlider& slider() { return slider_; }
    juce::Component& iconButton() { return iconButton_; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    class IconButton : public AssetImageView {
    public:
        IconButton(VolumeRowWidget& row) : AssetImageView({}, juce::Rectangle<float>(iconButtonSize, iconButtonSize)), row_(row)
        {
            setInterceptsMouseClicks(true, false);
        }
        void mouseDown(const juce::MouseEvent&) override { setAlpha(0.4f); }
        void mouseUp(const juce::MouseEvent& event) override;

    private:
        VolumeRowWidget& row_;
    };

    void sliderMoved(double position);

    Fields fields_;
    IconButton iconButton_{*this};
    KelvantoSlider slider_;
};

}  // namespace kelvanto
