#include "controls/FrontPanelTable.h"
#include "controls/QuilloLookAndFeel.h"
#include "controls/ZelResor.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

// The skin's captions come from the front panel's table; these checks hold
// the caption of every control under it, clear of every other control and
// caption, and drawn into the embedded skin where the table says.
namespace
{
    using R = juce::Rectangle<float>;

    R rectOf (const ControlRect& r) { return { (float) r.x, (float) r.y, (float) r.w, (float) r.h }; }

    // What the caption's letters cover: the text's width, centred in its box.
    R textRect (const FrontPanelTable::ControlCaption& caption)
    {
        juce::SharedResourcePointer<ZelResor> embeddedFont;
        const juce::Font font ("Arial", FrontPanelTable::captionFontHeight, juce::Font::bold);
        const auto box = rectOf (FrontPanelTable::captionBox (caption));
        const float width = font.getStringWidthFloat (caption.text);
        return box.withSizeKeepingCentre (width, box.getHeight());
    }

    std::vector<R> everythingElseOnThePanel()
    {
        std::vector<R> rects;

        for (const auto& row : FrontPanelTable::controls)
            if (row.state == ControlState::shown)
                rects.push_back (rectOf (row.bounds));

        rects.push_back (rectOf (FrontPanelTable::fineTune.bounds));
        rects.push_back (rectOf (FrontPanelTable::lcdBounds));
        rects.push_back (rectOf (FrontPanelTable::midiLedBounds));
        rects.push_back (rectOf (FrontPanelTable::touchSurfaceBounds));
        rects.push_back (rectOf (FrontPanelTable::touchReadoutBounds));
        return rects;
    }
}

TEST (PanelSkinCaptions, everyCaptionSitsUnderItsControlClearOfEverythingElse)
{
    const auto others = everythingElseOnThePanel();
    const R panel (0.0f, 0.0f, (float) FrontPanelTable::panelWidth, (float) FrontPanelTable::panelHeight);

    for (const auto& caption : FrontPanelTable::captions)
    {
        SCOPED_TRACE (caption.text);
        const auto control = rectOf (FrontPanelTable::shownRow (caption.id).bounds);
        const auto box = rectOf (FrontPanelTable::captionBox (caption));
        const auto text = textRect (caption);

        // Directly under the control, centred on it, and short enough for its box.
        EXPECT_EQ (box.getY(), control.getBottom() + 1.0f);
        EXPECT_NEAR (box.getCentreX(), control.getCentreX(), 0.5f);
        EXPECT_LE (text.getWidth(), box.getWidth());
        EXPECT_TRUE (panel.contains (text));

        for (const auto& other : others)
            EXPECT_FALSE (text.intersects (other)) << "over the control at " << other.toString();

        for (const auto& another : FrontPanelTable::captions)
        {
            if (&another != &caption)
            {
                EXPECT_FALSE (text.intersects (textRect (another))) << another.text;
            }
        }
    }
}

TEST (PanelSkinCaptions, everyControlHasOneCaptionButTheMixerSwitches)
{
    std::multiset<int> captioned;

    for (const auto& caption : FrontPanelTable::captions)
        captioned.insert (caption.id);

    // The mixer's on/off switches are named by their column heading and
    // their own ON/OFF text.
    const std::set<int> mixerSwitches { 60, 61, 62, 63, 64 };

    for (int id = FrontPanelTable::firstShownId; id <= FrontPanelTable::lastShownId; ++id)
        EXPECT_EQ (captioned.count (id), mixerSwitches.count (id) != 0 ? 0u : 1u) << id;

    EXPECT_EQ (captioned.count (FrontPanelTable::fineTune.id), 1u);
}

TEST (PanelSkinCaptions, theEmbeddedSkinCarriesEachCaptionWhereTheTableSays)
{
    // The skin is drawn at twice the panel's size; caption letters are light
    // on the dark panel.
    const auto skin = ZelResor::getPicture (Artwork::panelSkin);
    ASSERT_TRUE (skin.isValid());

    auto lightPixels = [&skin] (R area)
    {
        const auto pixels = (area * 2.0f).getSmallestIntegerContainer().getIntersection (skin.getBounds());
        int count = 0;

        for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
            for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                if (skin.getPixelAt (x, y).getBrightness() > 0.6f)
                    ++count;

        return count;
    };

    for (const auto& caption : FrontPanelTable::captions)
        EXPECT_GT (lightPixels (textRect (caption)), 20) << caption.text;
}
