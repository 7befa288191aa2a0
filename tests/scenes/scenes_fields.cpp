// Text fields: regular, regular with its check's message, disabled, obscured with a control at the
// end, and the inline look inside a row.
#include "scene_registry.h"
#include "scene_views.h"

#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/kelvanto_text_field.h"

namespace kelvanto::scenes {
namespace {

// The constructor builds the fields and runs the form's check once; resized() then stacks them
// from top to bottom, and paint() draws the card and label that the inline field sits on.
class FieldsScene : public juce::Component {
public:
    FieldsScene()
    {
        showButton_.setPainter([](juce::Graphics& g, juce::Rectangle<float> area) {
            drawStyledLine(g, "Show", text_themes::textTheme.button.withColour(Theme::accentRed), area,
                           juce::Justification::centred);
        });
        add({"Email address", KelvantoTextInput::email, "Email"}, "player@example.com");
        add({"Email address", KelvantoTextInput::email, "Email"}, "player@example");
        auto disabled =
            KelvantoTextField::Options{"Your current email address", KelvantoTextInput::email, "Current Email Address"};
        disabled.enabled = false;
        add(disabled, "player@example.com");
        auto password = KelvantoTextField::Options{"Password", KelvantoTextInput::password, "Password"};
        password.obscureText = true;
        password.secondary = &showButton_;
        add(password, "secret-password");
        add({"Your full name", KelvantoTextInput::name, "Full Name"}, "");

        auto inlineOptions = KelvantoTextField::Options{"Your full name", KelvantoTextInput::name, "Full Name"};
        inlineOptions.style = TextFieldStyle::inlineRow;
        inlineField_ = std::make_unique<KelvantoTextField>(juce::Value(juce::String("Jo Drummer")), inlineOptions);
        addAndMakeVisible(*inlineField_);

        form_.validate();  // shows the second field's message
    }

    void resized() override
    {
        int y = 16;
        for (auto& field : fields_) {
            // Each top follows from the bottom of the field before, so a taller field pushes down
            // all that come after it, the inline row included.
            field->setBounds(16, y, 343, field->preferredHeight());
            y = field->getBottom() + 8;
        }
        inlineRow_ = juce::Rectangle<int>(16, y, 343, 56);
        // The insets leave 343 - 32 - 90 = 221 points, the same as 343 - 122, so this last step
        // only centres the field's height within the 56 of the row.
        inlineField_->setBounds(inlineRow_.reduced(16, 0).withTrimmedLeft(90).withSizeKeepingCentre(
            inlineRow_.getWidth() - 122, inlineField_->preferredHeight()));
    }

    void paint(juce::Graphics& g) override
    {
        g.setColour(Theme::cardBackground);
        // A parent paints before its children, so the card lies behind the inline field.
        g.fillRoundedRectangle(inlineRow_.toFloat(), 10.0f);
        drawStyledLine(g, "Name", text_themes::textTheme.bodyText1, inlineRow_.toFloat().reduced(16.0f, 0.0f),
                       juce::Justification::centredLeft);
    }

private:
    void add(KelvantoTextField::Options options, const juce::String& text)
    {
        // The size is read before the push below, so it is 1 only while the second field is being
        // made; that field alone joins the form, and validate() leaves the others without a
        // message.
        auto field =
            std::make_unique<KelvantoTextField>(juce::Value(text), std::move(options), fields_.size() == 1 ? &form_ : nullptr);
        addAndMakeVisible(*field);
        fields_.push_back(std::move(field));
    }

    // The form and the button are declared before the fields that are given pointers to them, so
    // they are destroyed after those fields; keep this order.
    KelvantoForm form_;
    PainterView showButton_;
    std::vector<std::unique_ptr<KelvantoTextField>> fields_;
    std::unique_ptr<KelvantoTextField> inlineField_;
    juce::Rectangle<int> inlineRow_;
};

const SceneRegistrar fields({"fields", 375, 520, [] { return std::make_unique<FieldsScene>(); }});

}  // namespace
}  // namespace kelvanto::scenes
