// Writes small valid inputs for every fuzz target, made from the factory
// sets and the messages the tests use, into <folder>/<target>/. The input layouts
// are those of tests/fuzz/FuzzTargets.cpp.
//
//     quillo_fuzz_make_seeds tests/fuzz/corpus

#include "data/AutoBank.h"
#include "editor/MainCompBankFile.h"
#include "engine/MidiCntrState.h"
#include "engine/StateChunks.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <iostream>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes fromBlock (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return Bytes (data, data + block.getSize());
}

Bytes fromArray (const juce::Array<uint8_t>& array) { return Bytes (array.begin(), array.end()); }

Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// The synthesizer's input as packets of at most 63 bytes; header bit 6 hands
// a packet over unparsed.
Bytes packets (const Bytes& stream, bool whole, size_t packetSize = 63)
{
    Bytes out;

    for (size_t at = 0; at < stream.size(); at += packetSize)
    {
        const auto length = std::min (packetSize, stream.size() - at);
        out.push_back ((uint8_t) (length | (whole ? 0x40 : 0)));
        out.insert (out.end(), stream.begin() + (long) at, stream.begin() + (long) (at + length));
    }

    return out;
}

Bytes lengthPrefixed (const Bytes& file)
{
    return Bytes { (uint8_t) (file.size() & 0xFF), (uint8_t) (file.size() >> 8) } + file;
}

Bytes text (const juce::String& s)
{
    const auto* data = s.toRawUTF8();
    return Bytes (data, data + s.getNumBytesAsUTF8());
}

void write (const juce::File& folder, const char* target, const char* name, const Bytes& bytes)
{
    const auto file = folder.getChildFile (target).getChildFile (name);
    file.getParentDirectory().createDirectory();

    if (! file.replaceWithData (bytes.data(), bytes.size()))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        std::exit (1);
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: quillo_fuzz_make_seeds <corpus folder>\n";
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    char homeTemplate[] = "/tmp/quillo-seeds-home-XXXXXX";

    if (mkdtemp (homeTemplate) == nullptr)
        return 2;

    setenv ("HOME", homeTemplate, 1);
    juce::ScopedJuceInitialiser_GUI framework;

    AutoBank factory (0);
    factory.PreloadFactoryData (0, 0);

    const auto editDump = fromBlock (factory.Export_Syx_Bank_Buf_MB (3));
    const auto storedDump = fromBlock (factory.Export_Syx_Bank_Rom_MB (5, 5, 0));
    const auto firstAnswer = fromBlock (factory.Export_Syx_Bank_Rom_MB (0, 0, 0));
    const auto packed = Bytes (editDump.begin() + 5, editDump.begin() + 148);
    const Bytes poll { 0xF0, 0x04, 0x01, 0x00, 0x05, 0xF7 };
    const Bytes shortAnswer { 0xF0, 0x04, 0x01, 0x00, 0x02, 0x11, 0x22, 0x33, 0x44, 0xF7 };

    // The synthesizer's MIDI input.
    {
        const char* target = "synth_midi_input";
        const Bytes controllers { 0xB0, 19, 100, 0xB0, 51, 64, 0xB0, 3, 10, 51, 20, 0xB0, 67, 127, 79, 126,
                                  0xB2, 32, 2, 0xC2, 5, 0x93, 60, 0, 0x90, 62, 100, 0xE0, 0x00, 0x40,
                                  0xB0, 12, 64, 0xD0, 30, 0xA0, 60, 40, 0xB0, 1, 90 };
        write (folder, target, "seed-controllers-and-programs", Bytes { 0x00, 0x01 } + packets (controllers, false));

        // A dump with a real-time byte inside it, through the framework's reassembly.
        auto withClock = editDump;
        withClock.insert (withClock.begin() + 70, 0xF8);
        write (folder, target, "seed-edit-buffer-dump", Bytes { 0x00, 0x00 } + packets (withClock, false));

        // The same dump handed over in two fragments with active sensing between.
        const Bytes first (editDump.begin(), editDump.begin() + 60);
        const Bytes rest (editDump.begin() + 60, editDump.end());
        write (folder, target, "seed-split-dump-with-active-sensing",
               Bytes { 0x00, 0x00 } + packets (first, true, 60) + Bytes { 0x41, 0xFE } + packets (rest, true, 63));

        // A receive of bank C taking the answers to its first three requests.
        Bytes answers;

        for (int program = 0; program < 3; ++program)
            answers = answers + fromBlock (factory.Export_Syx_Bank_Rom_MB (program, program, 0));

        write (folder, target, "seed-bank-receive", Bytes { 0x21, 0x00 } + packets (answers, false));
        write (folder, target, "seed-scan-answer", Bytes { 0x08, 0x00 } + packets (shortAnswer + poll + editDump, false));
    }

    // The SysEx dialogue.
    {
        const char* target = "sysex_dialogue";
        write (folder, target, "seed-edit-buffer-dump", Bytes { 0x00, 0x00 } + editDump);
        write (folder, target, "seed-stored-program", Bytes { 0x10, 0x00 } + storedDump);
        write (folder, target, "seed-bank-receive-first-answer-all-banks", Bytes { 0x15, 0x00 } + firstAnswer);
        write (folder, target, "seed-scan-answer", Bytes { 0x08, 0x00 } + editDump);
        write (folder, target, "seed-short-answer", Bytes { 0x00, 0x00 } + shortAnswer);
        write (folder, target, "seed-stored-program-to-no-bank", Bytes { 0x90, 0x01 } + storedDump);
        write (folder, target, "seed-codec", Bytes { 0x00, 0x02 } + packed);
        write (folder, target, "seed-imports", Bytes { 0x00, 0x03, 0x07 } + editDump);

        auto words = Bytes { 0x00, 0x04 };
        const auto record = factory.getSlotRecord (3);

        for (auto word : record)
            words = words + Bytes { (uint8_t) (word & 0xFF), (uint8_t) (word >> 8) };

        write (folder, target, "seed-pack-words", words);
    }

    // Bank receives: steps of two bytes, what and how (tests/fuzz/FuzzTargets.cpp).
    {
        const char* target = "bank_receive";
        enum Step : uint8_t { answer, unasked, cancel, start, selectBank, selectProgram, ticks, channelMessage };
        const auto receive = [] (int bank) { return (uint8_t) (bank << 2); };
        const auto receiveAll = [] (int bank) { return (uint8_t) (bank << 2 | 1); };
        const auto transmit = [] (int bank) { return (uint8_t) (bank << 2 | 2); };
        const auto transmitAll = [] (int bank) { return (uint8_t) (bank << 2 | 3); };

        // Receives that end by their last answer; then a program nobody asked for.
        write (folder, target, "seed-receive-one-bank", Bytes { 0x00, start, receive (2), answer, 127, unasked, 5 });
        write (folder, target, "seed-receive-every-bank",
               Bytes { 0x00, start, receiveAll (0), answer, 255, answer, 255, answer, 255, answer, 255 });

        // The answer to the request CANCEL left is dropped.
        write (folder, target, "seed-cancel-then-late-answer",
               Bytes { 0x10, start, receive (3), answer, 9, cancel, 0, answer, 0, unasked, 3 });

        // While a receive runs: starts refused, a program nobody asked for, the
        // synthesizer's own selection, ticks and other messages; it ends as CANCEL.
        write (folder, target, "seed-receive-meets-other-traffic",
               Bytes { 0x00, start, receive (2), answer, 1, start, transmit (4), start, receive (9), unasked, 40, answer, 2,
                       selectProgram, 7, channelMessage, 0x10, 60, 100, ticks, 3 });

        // Transmits paced by ticks, with a program sent unasked meanwhile.
        write (folder, target, "seed-transmits",
               Bytes { 0x30, start, transmit (3), unasked, 7, ticks, 255, start, transmitAll (5), ticks, 200 });

        // Programs sent unasked outside a run go to the synthesizer's bank, or nowhere.
        write (folder, target, "seed-synthesizer-selects-outside-a-run",
               Bytes { 0x00, selectBank, 5, unasked, 9, selectBank, 12, unasked, 10, start, receive (2), answer, 127 });

        // The same where the plug-in selected the synthesizer's bank itself.
        write (folder, target, "seed-plug-in-selected-the-bank",
               Bytes { 0x32, unasked, 9, selectBank, 1, unasked, 10, selectBank, 9, unasked, 11 });

        // The synthesizer moves while a receive waits: after reading a request,
        // and before; the receive then goes to its end (first byte bit 0).
        const uint8_t readOnly = answer | 8;
        write (folder, target, "seed-synthesizer-moves-while-a-receive-waits",
               Bytes { 0x01, start, receive (2), answer, 9, readOnly, 0, selectBank, 4, answer, 0, selectBank, 5, answer, 0, unasked, 70 });

        // It moves while a transmit sends, once it has read what was sent; the
        // transmit goes on to its end.
        write (folder, target, "seed-synthesizer-moves-while-a-transmit-sends",
               Bytes { 0x01, start, transmitAll (5), ticks, 9, readOnly, 255, selectBank, 1, ticks, 4, unasked, 20, ticks, 200 });

        // Receives cancelled before their answers came, then one of every bank to its end.
        write (folder, target, "seed-receive-to-its-end-after-cancels",
               Bytes { 0x01, start, receive (0), cancel, 0, start, receive (1), answer, 5, cancel, 0, start, receiveAll (5) });

        // The host selects while runs go on (the step after CANCEL's with bit
        // 3, a bank and a program); the last receive goes to its end.
        const uint8_t hostSelects = cancel | 8;
        write (folder, target, "seed-host-selects-while-runs-go-on",
               Bytes { 0x01, start, receive (2), answer, 3, hostSelects, 4, 17, answer, 3, hostSelects, 2, 3, readOnly, 2,
                       answer, 1, cancel, 0, start, transmit (1), ticks, 5, hostSelects, 6, 0, ticks, 130, start, receiveAll (5),
                       answer, 40, hostSelects, 0, 127 });

        // A synthesizer with echo (first byte bit 2): what it reads comes back.
        write (folder, target, "seed-receive-through-an-echo",
               Bytes { 0x05, start, receive (2), answer, 20, hostSelects, 3, 5, answer, 10, selectBank, 4, answer, 5, cancel, 0,
                       hostSelects, 1, 1, start, receive (1), answer, 2, unasked, 90 });
        write (folder, target, "seed-transmit-through-an-echo",
               Bytes { 0x05, start, transmit (3), ticks, 20, hostSelects, 1, 9, ticks, 10, unasked, 7, selectBank, 6, ticks, 255 });

        // Without echo, the synthesizer repeats a bank select the plug-in has
        // since replaced: receive B, CANCEL, receive A, and it selects B itself.
        write (folder, target, "seed-synthesizer-repeats-a-select-the-plug-in-replaced",
               Bytes { 0x10, start, receive (1), cancel, 0, start, receive (0), selectBank, 1, answer, 0x60 });

        // It moves without a word (bank buttons that transmit nothing: the
        // step after selectBank's with bit 3) and is switched off and on (the
        // step after selectProgram's with bit 3) while transfers go on.
        const uint8_t moveUnheard = selectBank | 8;
        const uint8_t switchOffAndOn = selectProgram | 8;
        write (folder, target, "seed-synthesizer-moves-unheard-during-transfers",
               Bytes { 0x00, start, transmit (2), ticks, 39, moveUnheard, 3, ticks, 30, switchOffAndOn, 0, ticks, 200, start,
                       receive (2), answer, 40, moveUnheard, 0, answer, 127, unasked, 12 });

        // Programs sent by hand where nothing tells the plug-in the bank: before
        // anything was selected, and after the host selected B and D at once
        // and a synthesizer without echo selected B itself, which may as well
        // be the echo of the host's B.
        write (folder, target, "seed-unasked-where-the-bank-is-not-known",
               Bytes { 0x00, unasked, 9, selectBank, 2, unasked, 10, hostSelects, 1, 4, hostSelects, 3, 7, selectBank, 1, unasked, 20 });

        // Receives that go to their end while the host selects programs of
        // other banks, without echo and with it.
        write (folder, target, "seed-receive-to-its-end-while-the-host-selects", Bytes { 0x01, start, receive (2) });
        write (folder, target, "seed-receive-through-an-echo-to-its-end-while-the-host-selects",
               Bytes { 0x05, hostSelects, 3, 3, start, receive (2), answer, 5, selectBank, 4, answer, 3 });
    }

    // The files a user picks.
    {
        const char* target = "program_files";
        write (folder, target, "seed-program-file", Bytes { 0x00 } + editDump);
        write (folder, target, "seed-program-file-inside-other-bytes", Bytes { 0x00, 0x01, 0x02, 0xF7 } + editDump + Bytes { 0xF0, 0x00 });
        write (folder, target, "seed-bank-file", Bytes { 0x01 } + fromArray (BankFile::build (factory)));
        write (folder, target, "seed-program-file-on-disk", Bytes { 0x02 } + editDump);
    }

    // The settings, ports and bank data files.
    {
        const char* target = "settings_files";
        juce::StringArray defaults;
        defaults.add ("3.0.2");
        defaults.add ("-1");
        defaults.add ("-1");

        for (int i = 3; i < 92; ++i)
            defaults.add (i == 41 ? "5" : (i == 10 ? "333" : "0"));

        const auto settings = text (MidiCntrState::ArrayToString (defaults));
        const auto ports = text ("IN A") + Bytes { 0x0F } + text ("OUT B") + Bytes { 0x10 } + text ("NONE") + Bytes { 0x11 };

        write (folder, target, "seed-settings-file", Bytes { 0x00 } + settings);
        write (folder, target, "seed-three-settings", Bytes { 0x00 } + text ("^|3.0.2|^^|-1|^^|-1|^"));
        write (folder, target, "seed-ports-file", Bytes { 0x01 } + ports);

        // A start-up whose bank data file is factory bank A's first programs, repeated to size.
        const auto bankStart = Bytes (static_cast<const uint8_t*> (factory.bankData.getData()),
                                      static_cast<const uint8_t*> (factory.bankData.getData()) + 800);
        write (folder, target, "seed-start-up", Bytes { 0x06 } + lengthPrefixed (settings) + lengthPrefixed (ports) + bankStart);
        write (folder, target, "seed-first-start-up", Bytes { 0x1A });
    }

    // The state a host hands back: chunks whose programs, edit buffer,
    // selection and host values all differ from a new processor's, so that
    // a restore that leaves any of them behind shows.
    {
        const char* target = "host_state";
        AutoBank hostPrograms (0);
        hostPrograms.PreloadFactoryData (2, 3);

        for (int slot = 0; slot < AutoBank::numSlots; ++slot)
        {
            const auto name = juce::String ("Seed host ") + juce::String (slot + 1).paddedLeft ('0', 3);

            for (int k = 0; k < name.length(); ++k)
                hostPrograms.setSlotWord (slot, AutoBank::nameFirstWord + k, (juce::uint16) name[k]);
        }

        RecallTail tail;
        tail.hostProgram = 42;
        tail.selectedBank = 5;
        tail.selectedProgram = 77;

        const auto editBuffer = hostPrograms.getSlotRecord (99);

        for (int word = 0; word < AutoBank::recordWords; ++word)
            tail.editBuffer[(size_t) word] = (uint16_t) (editBuffer[word] ^ (word == AutoBank::nameFirstWord ? 0x21 : 0));

        // Values within their ranges, and some beyond them, which are limited.
        for (size_t i = 0; i < tail.values.size(); ++i)
            tail.values[i] = (int32_t) ((i * 37) % 127 + 1);

        tail.values[0] = 100000;                        // touch X
        tail.values.back() = -5;                        // channel pressure

        const auto bankChunk = [&hostPrograms] (const RecallTail* recall)
        {
            juce::MemoryBlock chunk;
            auto* programs = bankStateChunk.append (chunk);
            hostPrograms.bankData.copyTo (programs, 0, (size_t) bankStateChunk.payloadBytes);

            if (recall != nullptr)
            {
                const auto start = chunk.getSize();
                chunk.setSize (start + (size_t) RecallTail::size, true);
                recall->writeTo (static_cast<uint8_t*> (chunk.getData()) + start);
            }

            return fromBlock (chunk);
        };

        write (folder, target, "seed-bank-chunk", Bytes { 0x03 } + bankChunk (&tail));
        write (folder, target, "seed-bank-chunk-programs-only", Bytes { 0x03 } + bankChunk (nullptr));

        // A recall block that names no program and no bank keeps the current ones.
        auto outOfRange = tail;
        outOfRange.hostProgram = 128;
        outOfRange.selectedBank = 8;
        write (folder, target, "seed-bank-chunk-naming-no-program", Bytes { 0x03 } + bankChunk (&outOfRange));

        juce::MemoryBlock programChunk;
        hostPrograms.bankData.copyTo (programStateChunk.append (programChunk), 7 * AutoBank::slotBytes, (size_t) programStateChunk.payloadBytes);
        write (folder, target, "seed-program-chunk", Bytes { 0x85 } + fromBlock (programChunk));
    }

    juce::File (homeTemplate).deleteRecursively();
    return 0;
}
