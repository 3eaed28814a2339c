#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The playable keyboard of the keyboard strip: 44 keys from F to C (key
// indexes 5 to 48 of a 144-key geometry, 12 octaves of 12), 1040 x 240 at
// scale 1. A press or a glide onto a key that is not yet held reports a note
// on (changeCode 111, keyIndex); the release reports 112 when any key is held
// or shows a received note. The piano never clears its held keys itself: the
// owner answers 112 by letting go of each key the mouse holds
// (releaseMouseKey). Received notes are shown with NoteON_Rec and
// NoteOFF_Rec, which only change the display.
//
// Message thread only.
class PianoPad : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    enum ChangeCodes { noteOn = 111, allNotesOff = 112 };

    static constexpr int numKeys = 144;        // key indexes in the geometry
    static constexpr int numNoteStates = 128;  // key indexes that can be held or shown
    static constexpr int firstVisibleKey = 5;
    static constexpr int lastVisibleKey = 48;
    static constexpr int lastSearchedKey = 49; // below the black keys the top C owns the column of the C sharp above it

    // One octave of the geometry at scale 1, by semitone: x offset inside the
    // 280-pixel octave and whether the key is black.
    struct OctaveKey { int xOffset; bool black; };
    static constexpr std::array<OctaveKey, 12> octaveLayout { {
        { 0, false }, { 26, true }, { 40, false }, { 71, true }, { 80, false }, { 120, false },
        { 145, true }, { 160, false }, { 188, true }, { 200, false }, { 230, true }, { 240, false } } };

    static constexpr int firstOctaveX = -120;
    static constexpr int octaveWidth = 280;
    static constexpr int whiteWidth = 40, whiteHeight = 240, blackWidth = 26, blackHeight = 156;

    // Width, height, y and x of every key, one array each.
    struct KeyRects
    {
        juce::Array<int> width, height, y, x;
    };

    PianoPad();

    // Stores the scale, the key sizes and every key's rectangle at that
    // scale, and sets the bounds to baseBounds x scale (each value truncated).
    void ScaleMe (float scale);

    // Key index under a point (component pixels), or -1. Only the drawn keys
    // (5 to 48) answer. Black keys win where they overlap white keys; below
    // the black keys each white key owns the whole width up to the next
    // white key.
    int FindKey (int x, int y) const;

    // Note on from the mouse; the second argument is not used.
    void NoteON (int keyIndex, int);

    // Shows a received note (velocity raised to at least 5); no broadcast.
    // A key index outside 0 to 127 is ignored. On a key the mouse holds the
    // note is kept for when the mouse lets go.
    void NoteON_Rec (int keyIndex, int velocity);

    // Clears a received note; a key index outside 0 to 127 is ignored. A key
    // the mouse holds stays down: the mouse's own note still sounds.
    void NoteOFF_Rec (int keyIndex);

    // The owner's answer to 112 for one key: when the mouse holds it, lets
    // it go (it then shows a received note that began under the mouse and
    // has not ended) and answers true.
    bool releaseMouseKey (int keyIndex);

    // A key's rectangle at the current scale, in component pixels.
    juce::Rectangle<int> keyBounds (int keyIndex) const;

    // Repaints one key, clipped to the piano.
    void repaintKey (int keyIndex);

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    juce::Array<int> noteStates;            // 0 up, 127 clicked, 5 to 127 a shown received note

    // The keys the mouse holds. A received note shows on the same keys but
    // is the synthesizer's or the host's to end: the owner answers 112 by
    // ending only these.
    std::array<bool, numNoteStates> heldByMouse {};
    // The velocity of a received note that began on a key while the mouse
    // held it, 0 for none: it shows once the mouse lets go.
    std::array<int, numNoteStates> receivedUnderMouse {};
    // As high as its keys, so it ends with the keyboard strip (32 + 240 = 272).
    juce::Rectangle<float> baseBounds { 250.0f, 32.0f, 1040.0f, 240.0f };
    int changeCode = 0;
    int keyIndex = 0;
    KeyRects keyRects;
    float scale = 1.0f;
    juce::Image keyImages[4];               // black up, white up, black down, white down
    juce::Image shadowImages[2];            // left and right of a black key
    juce::Array<int> isBlack;
    KeyRects baseKeyRects;
    std::array<int, 4> keySizes { whiteWidth, whiteHeight, blackWidth, blackHeight };

private:
    bool anyKeyDown() const;
    // A report the owner has not yet read is delivered before its fields are
    // overwritten, so a quick glide or click reaches the owner key by key.
    void deliverPendingReport();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoPad)
};
