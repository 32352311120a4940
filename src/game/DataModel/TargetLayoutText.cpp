/*
 * Converts between the layout text and TargetLayoutEntry values. ReadLayout splits at commas and
 * gives each entry to ReadEntry, which splits at underscores and converts by position; the motion
 * text is then tried on a throwaway pattern, and an entry is kept only when both steps succeed.
 * WriteLayout and WriteEntry build the same form again. Because the underscore separates pieces, a
 * template name takes up two of them and the numbers begin at the third.
 */
#include "DataModel/TargetLayoutText.h"

#include "Games/TargetAnimationText.h"
#include "Tools/NumberText.h"
#include "core/Log.h"
#include "core/Strings.h"

namespace {

const char* const kPieceNames[11] = {"template name", "template name", "position x", "position y",
                                     "position z",    "scale x",       "scale y",    "scale z",
                                     "score",         "link number",   "motion text"};

} // namespace

std::optional<int32_t> TargetLayoutEntry::TemplateNumber() const {
    constexpr std::string_view prefix = "Target_";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // "Target_21" leaves "21" to be read as the number.
    if (TemplateName.rfind(prefix, 0) != 0) return std::nullopt;
    return NumberText::ReadInt32(std::string_view(TemplateName).substr(prefix.size()));
}

std::optional<TargetLayoutEntry> TargetLayoutText::ReadEntry(std::string_view entry, std::string* why) {
    const auto pieces = qv::Split(entry, '_');
    // Only too few pieces are refused; any beyond the eleventh are not read.
    if (pieces.size() < 11) {
        if (why) *why = "it has " + std::to_string(pieces.size()) + " \"_\"-separated pieces, 11 are needed";
        return std::nullopt;
    }
    TargetLayoutEntry e;
    e.TemplateName = std::string(pieces[0]) + "_" + DeleteNameNumber(pieces[1]);
    // These pointers follow the order of the pieces: index 0 is pieces[2], reported as piece 3
    // because messages count from 1.
    float* const reals[6] = {&e.Position.x, &e.Position.y, &e.Position.z, &e.Scale.x, &e.Scale.y, &e.Scale.z};
    std::string reason;
    for (size_t i = 0; i < 6; ++i) {
        const auto v = NumberText::ReadFloat(pieces[i + 2], &reason);
        if (!v) {
            if (why)
                *why = "piece " + std::to_string(i + 3) + " (" + kPieceNames[i + 2] + ") \"" +
                       std::string(pieces[i + 2]) + "\": " + reason;
            return std::nullopt;
        }
        *reals[i] = *v;
    }
    int32_t* const ints[2] = {&e.Score, &e.AnimationNumber};
    for (size_t i = 0; i < 2; ++i) {
        const auto v = NumberText::ReadInt32(pieces[i + 8], &reason);
        if (!v) {
            if (why)
                *why = "piece " + std::to_string(i + 9) + " (" + kPieceNames[i + 8] + ") \"" +
                       std::string(pieces[i + 8]) + "\": " + reason;
            return std::nullopt;
        }
        *ints[i] = *v;
    }
    e.MotionText = std::string(pieces[10]);
    return e;
}

TargetLayoutReadResult TargetLayoutText::ReadLayout(std::string_view text) {
    TargetLayoutReadResult result;
    const auto entries = qv::Split(text, ',');
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string why;
        auto entry = ReadEntry(entries[i], &why);
        if (entry) {
            TargetAnimationData scratch;
            // Only the verdict is used. The entry keeps its motion text, and scratch is dropped.
            const MotionTextResult motion = TargetAnimationText::StrDataToTargetAnimation(entry->MotionText, scratch);
            if (!motion.ok) {
                why = "piece 11 (motion text): " + motion.error;
                // Emptying the entry sends a bad motion text through the same failure branch as a
                // bad piece.
                entry.reset();
            }
        }
        if (!entry) {
            result.ok = false;
            result.failedEntry = int(i);
            result.error = why;
            std::string shown = entries[i].empty() ? "empty"
                                                   : "\"" + std::string(entries[i].substr(0, 40)) +
                                                         (entries[i].size() > 40 ? "...\"" : "\"");
            qv::LogError("Layout entry " + std::to_string(i + 1) + " of " + std::to_string(entries.size()) + " (" +
                         shown + ") is malformed; the rest of the layout is not read: " + why);
            // Entries read before the failure stay in the result, so callers must test ok and not
            // whether entries is empty.
            return result;
        }
        result.entries.push_back(std::move(*entry));
    }
    return result;
}

std::string TargetLayoutText::WriteEntry(const TargetLayoutEntry& e) {
    // The name brings its own underscore and so supplies the first two pieces.
    std::string out = DeleteNameNumber(e.TemplateName);
    for (float v : {e.Position.x, e.Position.y, e.Position.z, e.Scale.x, e.Scale.y, e.Scale.z}) {
        out += '_';
        out += NumberText::WriteFloat(v);
    }
    out += '_';
    out += NumberText::WriteInt32(e.Score);
    out += '_';
    out += NumberText::WriteInt32(e.AnimationNumber);
    out += '_';
    out += e.MotionText;
    return out;
}

std::string TargetLayoutText::WriteLayout(const std::vector<TargetLayoutEntry>& entries) {
    std::string out;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out += ',';
        out += WriteEntry(entries[i]);
    }
    return out;
}

std::string TargetLayoutText::DeleteNameNumber(std::string_view _name) {
    std::string name(_name);
    // "Target_21 (3)" becomes "Target_21", while " (50)" would stay. The order shows when a
    // removal forms a new suffix: "x ( (1)0)" turns into "x (0)" at n = 1, after 0 has had its
    // turn.
    for (int n = 0; n < 50; ++n) name = qv::RemoveAll(name, " (" + std::to_string(n) + ")");
    return name;
}
