/*
 * Tests the advanced page. Each test builds a fresh page through Page, then checks it four ways:
 * each control against its AdvancedPageTable row, the page's range tables against the table's
 * words, the fixed envelope editors and OK button, and the painted background. The last test
 * measures every title and label and checks that none lies under a shown control.
 */
#include "ControlTestHelpers.h"

#include "controls/AdvCont.h"
#include "controls/ZelResor.h"

#include <gtest/gtest.h>

namespace
{
    using R = juce::Rectangle<int>;

    // Each test makes its own page, so nothing one test changes reaches another.
    struct Page
    {
        // Ranges are loaded with LoadMinMax before SetInitial runs, so every test sees a page with
        // both steps already done.
        Page()
        {
            page.LoadMinMax();
            page.SetInitial();
        }

        AdvCont page;
    };
}

TEST (AdvCont, holdsOneHundredAndFourteenControlsInIdOrderWithTheirRanges)
{
    Page p;
    // This is an ASSERT rather than an EXPECT because the loop below indexes controls by row.id; a
    // short vector would be read out of range.
    ASSERT_EQ (p.page.controls.size(), AdvancedPageTable::controlCount);

    for (const auto& row : AdvancedPageTable::controls)
    {
        // Tags any failure inside this iteration with the row's id.
        SCOPED_TRACE (row.id);
        // A row's id is also its index in controls; the paramId check below confirms the two
        // agree.
        const auto& c = *p.page.controls[row.id];
        EXPECT_EQ (c.paramId, row.id);
        EXPECT_EQ (p.page.control (row.id), &c);
        EXPECT_EQ (c.getParentComponent(), &p.page);
        EXPECT_FLOAT_EQ (c.scale, 1.0f);

        // Unused rows are checked only for invisibility and a currentValue of -1; their name,
        // range and bounds are not compared.
        if (row.state == ControlState::unused)
        {
            // The front panel's words: created, never set up.
            EXPECT_FALSE (c.isVisible());
            EXPECT_EQ (c.currentValue, -1);
            continue;
        }

        EXPECT_EQ (std::string (c.name.toRawUTF8()), row.name);
        EXPECT_EQ (c.controlType, row.controlType);
        EXPECT_EQ (c.displayCode, row.displayCode);
        EXPECT_EQ (c.minValue, row.minValue);
        EXPECT_EQ (c.maxValue, row.maxValue);
        // valueRange is max minus min, so the clock divider's 2 to 96 gives 94.
        EXPECT_EQ (c.valueRange, row.maxValue - row.minValue);
        EXPECT_EQ (c.getBounds(), R (row.bounds.x, row.bounds.y, row.bounds.w, row.bounds.h));
        // Hidden rows must be invisible and shown rows visible.
        EXPECT_EQ (c.isVisible(), row.state != ControlState::hidden);
    }

    // Only the clock divider starts above 0.
    EXPECT_EQ (p.page.controls[95]->minValue, 2);
    EXPECT_EQ (p.page.controls[95]->maxValue, 96);
    EXPECT_FALSE (p.page.controls[16]->isVisible());
    EXPECT_FALSE (p.page.controls[104]->isVisible());

    // Inert holders are visible but have no area, so they never take a click.
    for (int id : { 67, 68, 73, 74, 75, 105, 106 })
    {
        EXPECT_TRUE (p.page.controls[id]->isVisible()) << id;
        EXPECT_TRUE (p.page.controls[id]->getBounds().isEmpty()) << id;
    }

    // Name texts shared by two controls; told apart by id.
    EXPECT_EQ (p.page.controls[99]->name, p.page.controls[109]->name);
    EXPECT_NE (p.page.controls[99]->displayCode, p.page.controls[109]->displayCode);
    // The names are compared exactly as stored, abbreviations included.
    EXPECT_EQ (p.page.controls[5]->name, "Pot Map 2dir");
    EXPECT_EQ (p.page.controls[94]->name, "TS G Cnrl");
}

TEST (AdvCont, rangeTablesHoldEveryWordOfTheRecord)
{
    Page p;
    // minTable holds one word more than maxTable; that extra word, at index 114, is 0.
    ASSERT_EQ (p.page.maxTable.size(), 114);
    ASSERT_EQ (p.page.minTable.size(), 115);

    // Compares the page's maxTable word by word with the constant table.
    for (int i = 0; i < 114; ++i)
        EXPECT_EQ (p.page.maxTable[i], AdvancedPageTable::maxTable[(size_t) i]) << i;

    // 65535 is the largest value a 16-bit word holds.
    EXPECT_EQ (p.page.maxTable[30], 65535);
    EXPECT_EQ (p.page.maxTable[47], 7);
    EXPECT_EQ (p.page.minTable[47], 2);
    EXPECT_EQ (p.page.minTable[114], 0);
}

TEST (AdvCont, envelopeEditorsOkButtonAndPageSize)
{
    Page p;
    // The paint test below draws into an image of this same 1000 by 444 size.
    EXPECT_EQ (p.page.getWidth(), 1000);
    EXPECT_EQ (p.page.getHeight(), 444);

    ASSERT_NE (p.page.filterEnvelope, nullptr);
    ASSERT_NE (p.page.volumeEnvelope, nullptr);
    // The two editors are the same size and 316 pixels apart, from x 42 to x 358.
    EXPECT_EQ (p.page.filterEnvelope->envelopeIndex, 0);
    EXPECT_EQ (p.page.volumeEnvelope->envelopeIndex, 1);
    EXPECT_EQ (p.page.filterEnvelope->getBounds(), R (42, 59, 288, 107));
    EXPECT_EQ (p.page.volumeEnvelope->getBounds(), R (358, 59, 288, 107));
    EXPECT_TRUE (p.page.filterEnvelope->isVisible());

    ASSERT_NE (p.page.okButton, nullptr);
    EXPECT_EQ (p.page.okButton->buttonId, 1111);
    EXPECT_EQ (p.page.okButton->buttonKind, ZelBut::textButtonKind);
    EXPECT_EQ (p.page.okButton->caption, "OK");
    // The button's right edge, at 945, lies inside the 1000-pixel-wide page.
    EXPECT_EQ (p.page.okButton->getBounds(), R (900, 17, 45, 14));
}

TEST (AdvCont, paintsTitlesLabelsAndLinesOnThePageBackground)
{
    Page p;
    // The image starts fully transparent. The inner block ends the Graphics context before any
    // pixel is read.
    juce::Image image (juce::Image::ARGB, 1000, 444, true);
    {
        juce::Graphics g (image);
        p.page.paint (g);
    }

    // A divider line and its shadow, one pixel each.
    EXPECT_EQ (image.getPixelAt (500, 36), juce::Colour (0xff373737));
    EXPECT_EQ (image.getPixelAt (500, 37), juce::Colour (0xff242424));
    EXPECT_EQ (image.getPixelAt (341, 300), juce::Colour (0xff373737));

    // Label text is blue; somewhere in "POT MAP 1 SOURCE" there is its colour.
    int blue = 0;

    // Scans a 120 by 14 area. More than 20 pixels must be clearly blue (blue above 150, red below
    // 100), so a few stray pixels are not enough to pass.
    for (int y = 199; y < 213; ++y)
        for (int x = 354; x < 474; ++x)
            if (image.getPixelAt (x, y).getBlue() > 150 && image.getPixelAt (x, y).getRed() < 100)
                ++blue;

    EXPECT_GT (blue, 20);
}

// Every title and label of the advanced page can be read: the text it draws
// lies clear of every control the page shows.
TEST (AdvCont, noTitleOrLabelLiesUnderAControl)
{
    // Held while measuring, so that "Arial" resolves to the embedded face, as the Artwork tests
    // check.
    juce::SharedResourcePointer<ZelResor> embeddedFont;

    for (const auto& text : AdvancedPageTable::texts)
    {
        const bool title = text.kind == AdvancedPageTable::TextKind::title;
        const juce::Font font ("Arial", title ? AdvancedPageTable::titleFontSize : AdvancedPageTable::labelFontSize,
                               title ? juce::Font::bold : juce::Font::plain);
        // A text wider than its rectangle counts as filling the rectangle.
        const float width = juce::jmin ((float) text.w, font.getStringWidthFloat (text.text));
        const auto justification = juce::Justification (text.justification);

        // Where the text itself is drawn inside its rectangle.
        float left = (float) text.x + ((float) text.w - width) / 2.0f;

        // Centred is the default. For example, with x 100, w 120 and a text 80 wide, the left edge
        // is 120 when centred, 100 for left and 140 for right.
        if (justification.testFlags (juce::Justification::left))
            left = (float) text.x;
        else if (justification.testFlags (juce::Justification::right))
            left = (float) (text.x + text.w) - width;

        // Only the horizontal extent is narrowed to the text; the height stays the rectangle's
        // full h.
        const auto drawn = juce::Rectangle<float> (left, (float) text.y, width, (float) text.h);

        for (const auto& row : AdvancedPageTable::controls)
        {
            // Hidden and unused controls are skipped, so text may lie under them.
            if (row.state != ControlState::shown)
                continue;

            const auto control = juce::Rectangle<float> ((float) row.bounds.x, (float) row.bounds.y,
                                                         (float) row.bounds.w, (float) row.bounds.h);
            EXPECT_FALSE (drawn.intersects (control))
                << "\"" << text.text << "\" under control " << row.id << " (" << row.name << ")";
        }
    }
}
