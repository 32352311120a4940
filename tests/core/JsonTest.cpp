// Content JSON is read from a compacted copy of its text; what it accepts, the values it gives and
// the messages for a bad file (line and column of the file as written) must be those of the text.
#include <gtest/gtest.h>

#include "core/Json.h"

namespace {

TEST(Json, ACompactReadAcceptsRejectsAndNamesPlacesAsTheTextItself) {
    const char* const texts[] = {
        "{\n  \"a\": [1, 2.5, -3e2],\n  \"b\": \"two  words\\t\\\" \\\\\",\n  \"c\": {\"d\": true, \"e\": null}\n}\n",
        "  [ \"\xe5\xbc\x93\" , false ]  ",
        "[1 2]",        // two numbers must not become 12
        "[tru e]",      // nor a split word a literal
        "{\"a\": - 1}", // nor a split number one
        "{\n\n  \"a\": 1,\n  \"b\": ]\n}",
        "{\"a\": \"line\nbreak\"}", // a raw line break inside a string
        "{\"a\": 1}  x",
        "\"open",
        "{\"a\": 1, // a note\n \"b\": /* x */ 2 /**/}",
        "[1/* x */2]",
        "[1, /* not closed ]",
        "[1, / 2]",
        "{\"a\": \"// in a string\"}",
    };
    for (const bool comments : {false, true})
        for (const char* text : texts) {
            nlohmann::ordered_json expected;
            std::string expectedError;
            try {
                expected = nlohmann::ordered_json::parse(text, nullptr, true, comments);
            } catch (const nlohmann::json::exception& e) {
                expectedError = e.what();
            }
            nlohmann::ordered_json got;
            std::string error;
            const bool ok = qv::ParseJson(text, "f.json", got, error, comments);
            EXPECT_EQ(ok, expectedError.empty()) << text;
            if (ok) EXPECT_EQ(got, expected) << text;
            else EXPECT_NE(error.find("f.json: not valid JSON: " + expectedError), std::string::npos) << error;
        }
}

} // namespace
