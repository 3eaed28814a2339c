/*
 * Builds and draws the advanced page from AdvancedPageTable. LoadMinMax copies the compile-time
 * range tables into minTable and maxTable. SetInitial creates the children and gives each set-up
 * control its rectangle and its range from those arrays, so it must come after LoadMinMax or every
 * range is 0. paint draws the page picture, then the table's lines and texts over it.
 */
#include "controls/AdvCont.h"

#include "controls/PanelLayout.h"

AdvCont::AdvCont() = default;

AdvCont::~AdvCont()
{
    controls.clear (true);

    while (! otherChildren.isEmpty())
        otherChildren.removeLast();
}

void AdvCont::LoadMinMax()
{
    // clearQuick first, so a second call replaces the entries rather than appending after them.
    minTable.clearQuick();
    maxTable.clearQuick();

    for (int v : AdvancedPageTable::minTable)
        minTable.add (v);

    for (int v : AdvancedPageTable::maxTable)
        maxTable.add (v);
}

void AdvCont::SetInitial()
{
    using namespace AdvancedPageTable;

    if (filterEnvelope == nullptr)
    {
        const ControlRect* bounds[] = { &filterEnvelopeBounds, &volumeEnvelopeBounds };

        for (int index = 0; index < 2; ++index)
        {
            auto* envelope = new Envel();
            otherChildren.add (envelope);
            envelope->envelopeIndex = index;
            envelope->setBounds (PanelLayout::scaledRect (*bounds[index], 1.0f));
            addAndMakeVisible (envelope);
            (index == 0 ? filterEnvelope : volumeEnvelope) = envelope;
        }
    }

    for (int id = 0; id < controlCount; ++id)
        addChildComponent (controls.add (new ZelCont()));

    for (const auto& row : AdvancedPageTable::controls)
    {
        auto& c = *controls[row.id];

        // Ids 17 to 66 are the front panel's words: created, never set up.
        if (row.state == ControlState::unused)
        {
            // paramId is still set, so controls[n]->paramId is n for every entry, set up or not.
            c.paramId = row.id;
            continue;
        }

        PanelLayout::setUpControl (c, row);

        // An id past a table's end reads 0.
        c.minValue = row.id < minTable.size() ? minTable[row.id] : 0;
        c.maxValue = row.id < maxTable.size() ? maxTable[row.id] : 0;
        // For id 95 (Clock Divider) the tables give 2 and 96, so valueRange is 94.
        c.valueRange = c.maxValue - c.minValue;
        // Only ids 16 and 104 are hidden; inert rows stay visible with empty bounds, and unused
        // rows, skipped above, stay invisible because addChildComponent left them so.
        c.setVisible (row.state != ControlState::hidden);
    }

    pageImage = ZelResor::getPicture (Artwork::advancedPicEmp);

    if (okButton == nullptr)
    {
        okButton = new ZelBut ("OK", buttonIdOk, ZelBut::textButtonKind);
        otherChildren.add (okButton);
        addAndMakeVisible (okButton);
        okButton->InitializeMe (okButtonBounds.x, okButtonBounds.y, okButtonBounds.w, okButtonBounds.h, false);
    }

    setSize (pageWidth, pageHeight);
}

void AdvCont::paint (juce::Graphics& g)
{
    using namespace AdvancedPageTable;

    g.drawImage (pageImage, 0, 0, pageWidth, pageHeight, 0, 0, Artwork::advancedPicEmp.width, Artwork::advancedPicEmp.height);

    // Whole pixel rows and columns, so the lines stay one pixel wide.
    auto drawLine = [&g] (const PageLine& line, int offset)
    {
        // A line whose ends share a row is horizontal; any other is drawn vertical at x1. The +1
        // makes the end inclusive: { 36, 36, 964, 36 } fills columns 36 to 964 of row 36.
        if (line.y1 == line.y2)
            g.drawHorizontalLine (line.y1 + offset, (float) line.x1, (float) line.x2 + 1.0f);
        else
            g.drawVerticalLine (line.x1, (float) line.y1, (float) line.y2 + 1.0f);
    };

    for (const auto& line : lines)
    {
        g.setColour (juce::Colour (lineColour));
        drawLine (line, 0);

        if (line.shadowed)
        {
            g.setColour (juce::Colour (lineShadowColour));
            // Offset 1 moves only horizontal lines; every shadowed line in the table is
            // horizontal, so its shadow lands one row lower.
            drawLine (line, 1);
        }
    }

    const juce::Font titleFont ("Arial", titleFontSize, juce::Font::bold);
    const juce::Font labelFont ("Arial", labelFontSize, juce::Font::plain);

    for (const auto& t : texts)
    {
        const bool isTitle = t.kind == TextKind::title;
        g.setFont (isTitle ? titleFont : labelFont);
        g.setColour (juce::Colour (isTitle ? titleColour : labelColour));
        g.drawText (t.text, t.x, t.y, t.w, t.h, juce::Justification (t.justification), true);
    }
}
