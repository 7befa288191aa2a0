// The window's menu bar in the program's menu look: the bar as the window shows it, then the bar
// with its "Kelvanto" menu open and with its "Song" menu open while a song plays (the bar item and
// the popup drawn as the menu bar and the popup window draw them), over the window's grey.
#include "scene_registry.h"

#include "MainMenuPopups.h"
#include "MenuBarLook.h"

namespace kelvanto::scenes {
namespace {

// Also the top edge of the popup and the standard item height handed to the look when rows are
// measured.
constexpr int barHeight = 24;

// Names and popups are both worked out from `songMenu` on each call, so changing that state is
// enough to change what is drawn. Choosing an item does nothing.
class MenuModel final : public juce::MenuBarModel {
public:
    juce::StringArray getMenuBarNames() override { return mainMenuNames(songMenu); }
    juce::PopupMenu getMenuForIndex(int index, const juce::String&) override { return mainMenuPopup(songMenu, index); }
    void menuItemSelected(int, int) override {}

    SongMenu songMenu;
};

// Draws the bar with one menu open and that menu's popup below its item, as JUCE lays them out.
class OpenMenuPreview final : public juce::Component {
public:
    // Keeps references only, so the model, the bar and the look must outlive the preview. The bar
    // is not painted from here; it is just the component that the look's methods ask for.
    OpenMenuPreview(MenuModel& model, juce::MenuBarComponent& bar, MenuBarLook& look, int openMenu)
        : model_(model),
          bar_(bar),
          look_(look),
          openMenu_(openMenu)
    {
    }

    void paint(juce::Graphics& g) override
    {
        const int openMenu = openMenu_;
        {
            juce::Graphics::ScopedSaveState state(g);
            // Keeps the background inside the bar's strip, as this component is taller than the
            // bar.
            g.reduceClipRegion(0, 0, getWidth(), barHeight);
            look_.drawMenuBarBackground(g, getWidth(), barHeight, true, bar_);
        }
        const auto names = model_.getMenuBarNames();
        int x = 0, openX = 0;
        for (int index = 0; index < names.size(); ++index) {
            const int width = look_.getMenuBarItemWidth(bar_, index, names[index]);
            // The saved state undoes the origin shift after each item, so `x` is an offset from
            // the component's left edge and the shifts do not add up.
            juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(x, 0);
            look_.drawMenuBarItem(g, width, barHeight, index, names[index], index == openMenu, index == openMenu, true, bar_);
            if (index == openMenu)
                openX = x;
            x += width;
        }

        const int border = look_.getPopupMenuBorderSize();
        // Rows are measured in a first pass and drawn in a second, because the popup's background
        // needs the widest row and the total height before any row is drawn.
        std::vector<std::pair<juce::PopupMenu::Item, int>> rows;
        int width = 0, height = 2 * border;
        const auto menu = model_.getMenuForIndex(openMenu, names[openMenu]);
        for (juce::PopupMenu::MenuItemIterator items(menu); items.next();) {
            const auto& item = items.getItem();
            int itemWidth = 0, itemHeight = 0;
            // The shortcut is measured as part of the text, with three spaces between, so the row
            // is wide enough for both; drawing passes them separately.
            const auto measured =
                item.shortcutKeyDescription.isNotEmpty() ? item.text + "   " + item.shortcutKeyDescription : item.text;
            look_.getIdealPopupMenuItemSize(measured, item.isSeparator, barHeight, itemWidth, itemHeight);
            rows.emplace_back(item, itemHeight);
            width = std::max(width, itemWidth);
            height += itemHeight;
        }
        // The border counts on both sides. With a border of 4 and rows of 24, 24 and 10, for
        // example, the height is 8 + 58 = 66.
        const juce::Rectangle<int> popup(openX, barHeight, width + 2 * border, height);
        juce::Graphics::ScopedSaveState state(g);
        // The clip is set before the origin moves, since `popup` is in the component's
        // coordinates; after the move, drawing starts from 0, 0.
        g.reduceClipRegion(popup);
        g.setOrigin(popup.getPosition());
        look_.drawPopupMenuBackground(g, popup.getWidth(), popup.getHeight());
        int y = border;
        for (size_t row = 0; row < rows.size(); ++row) {
            const auto& [item, itemHeight] = rows[row];
            // Each row takes the widest row's width, so a highlight spans the whole popup.
            const juce::Rectangle<int> area(border, y, width, itemHeight);
            // The first item is under the mouse.
            look_.drawPopupMenuItem(g, area, item.isSeparator, item.isEnabled, row == 0, item.isTicked, false, item.text,
                                    item.shortcutKeyDescription, nullptr, nullptr);
            y += itemHeight;
        }
    }

private:
    MenuModel& model_;
    juce::MenuBarComponent& bar_;
    MenuBarLook& look_;
    int openMenu_;
};

class MenuBarScene final : public juce::Component {
public:
    MenuBarScene()
    {
        // Only the second model changes state; the bar and the first preview keep the default
        // menus.
        playing_.songMenu.apply("startPracticeMode");
        bar_.setLookAndFeel(&look_);
        addAndMakeVisible(bar_);
        addAndMakeVisible(appMenu_);
        addAndMakeVisible(songMenu_);
    }
    // JUCE expects no component to be using a look-and-feel when that look is destroyed.
    ~MenuBarScene() override { bar_.setLookAndFeel(nullptr); }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xffefefef)); }
    void resized() override
    {
        // At the registered height of 560 the bar takes 0 to 24, the first preview 48 to 198, and
        // the second the rest, 222 to 560.
        bar_.setBounds(0, 0, getWidth(), barHeight);
        appMenu_.setBounds(0, barHeight + 24, getWidth(), 150);
        songMenu_.setBounds(0, appMenu_.getBottom() + 24, getWidth(), getHeight() - appMenu_.getBottom() - 24);
    }

private:
    // The order matters: the bar is built on the first model, and the previews refer to the
    // models, the look and the bar, so those must come first. The last argument is the index of
    // the open menu.
    MenuModel model_, playing_;
    MenuBarLook look_;
    juce::MenuBarComponent bar_{&model_};
    OpenMenuPreview appMenu_{model_, bar_, look_, 0};
    OpenMenuPreview songMenu_{playing_, bar_, look_, 1};
};

const SceneRegistrar menuBar({"menu-bar", 831, 560, [] { return std::make_unique<MenuBarScene>(); }});

}  // namespace
}  // namespace kelvanto::scenes
