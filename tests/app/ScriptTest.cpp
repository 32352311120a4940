/*
 * Checks two parsers that return errors as text in their result, where an empty string means
 * success. ParseScript turns timed input lines into events ordered by frame, and ParseOptions
 * reads the program's command line.
 */
#include "Script.h"
#include "Options.h"

#include <gtest/gtest.h>

using namespace qv::app;

TEST(Script, ParsesEveryEventKindInFrameOrder) {
    // The first line is only a comment and gives no event, and the note after the move is ignored.
    // The key event is written fourth but has the lowest frame, so it must come out first.
    auto r =
        ParseScript("# warm-up\n30 down 270 480\n31 move 280 470  # drag\n90 up\n5 key F5\n100 click SMD_BtnPlay\n");
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.events.size(), 5u);
    EXPECT_EQ(r.events[0].frame, 5);
    EXPECT_EQ(r.events[0].text, "F5");
    // In frame order the list is key 5, down 30, move 31, up 90, click 100, so index 2 is the move
    // with y 470.
    EXPECT_EQ(r.events[1].kind, ScriptEvent::Down);
    EXPECT_FLOAT_EQ(r.events[2].y, 470);
    EXPECT_EQ(r.events[4].text, "SMD_BtnPlay");
}

TEST(Script, MalformedLinesNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {Case{"1 up\nx down 1 2\n", "line 2:"}, Case{"3 down 1\n", "line 1: down needs X and Y"},
                          Case{"3 jump\n", "line 1: unknown event 'jump'"}, Case{"\n\n4 key\n", "line 3:"},
                          Case{"1 up\n2 down nan 5\n", "line 2: down: X and Y must be finite numbers"},
                          Case{"2 move 5 inf\n", "line 1: move: X and Y must be finite numbers"},
                          Case{"2 move 5 1e39\n", "line 1: move: X and Y must be finite numbers"},
                          Case{"1 keydown Space\n2 keyup\n", "line 2: keyup needs one key name"},
                          Case{"1 keydown A B\n", "line 1: keydown needs one key name"},
                          Case{"1 paddown x\n", "line 1: paddown: 'x' is not a controller button"},
                          Case{"1 pad a\n2 axis leftx 2\n", "line 2: axis: the value must be from -1 to 1"},
                          Case{"1 axis rightx 0\n", "line 1: axis: 'rightx' is not a controller axis"}}) {
        auto r = ParseScript(c.text);
        // rfind from position 0 matches only at the start, so a case may give just the beginning
        // of the message.
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.text << " -> " << r.error;
        // Valid lines before the bad one are dropped too: a script runs whole or not at all.
        EXPECT_TRUE(r.events.empty());
    }
}

TEST(Options, BadCommandLinesAreRejectedWithTheReason) {
    struct Case {
        std::vector<const char*> argv;
        const char* error;
    };
    // Here the whole message is compared, including the offending value, so a change of wording
    // must be made in both places.
    for (const Case& c : {Case{{"q", "--frames"}, "--frames needs a value"},
                          Case{{"q", "--frames", "ten"}, "--frames: 'ten' is not a frame count"},
                          Case{{"q", "--wat"}, "unknown option --wat"},
                          Case{{"q", "--size", "540"}, "--size: '540' is not WIDTHxHEIGHT"},
                          Case{{"q", "--headless", "--autoplay"}, "only one mode can be given"},
                          Case{{"q", "check-layout", "--scale", "0"}, "--scale: '0' is not a display scale 1..4"}}) {
        // ParseOptions takes the argument form of main, an array of non-const char pointers, so
        // the literals need a cast.
        std::vector<char*> argv;
        for (auto* a : c.argv) argv.push_back(const_cast<char*>(a));
        auto r = ParseOptions(int(argv.size()), argv.data());
        EXPECT_EQ(r.error, c.error);
    }
    std::vector<char*> ok{const_cast<char*>("q"),  const_cast<char*>("--headless"), const_cast<char*>("--frames"),
                          const_cast<char*>("12"), const_cast<char*>("--seed"),     const_cast<char*>("7")};
    auto r = ParseOptions(int(ok.size()), ok.data());
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.options.mode, Options::Mode::Headless);
    EXPECT_EQ(r.options.frames, 12);
    EXPECT_EQ(r.options.seed, 7u);
}
