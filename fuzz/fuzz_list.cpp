// List file and list model: normalisation, count, entries and deletion on
// any bytes, with the invariants the memo's Lines rely on.
#include "core/photo_list.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant failed: %s\n", what);
        std::abort();
    }
}

// The size test must come first: on a text shorter than two bytes, size() - 2 would wrap round.
bool EndsWithBreak(const std::string& s) {
    return s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built from pointer and length, so zero bytes in the input stay in the text instead of ending
    // it.
    const std::string raw(reinterpret_cast<const char*>(data), size);

    // The model must not crash on text that was never normalised either.
    const int rawCount = lf::LineCount(raw);
    Check(rawCount >= 0, "raw count");
    lf::LineAt(raw, 0);
    // With a count of 0 this asks for entry -1, so raw text also tries an index outside the list.
    lf::LineAt(raw, rawCount - 1);

    const std::string text = lf::NormaliseLineBreaks(raw);
    Check(text.find('\0') == std::string::npos, "no zero byte");
    // The worst case is a text of lone breaks, each growing from one byte to two: "\n\n" goes from
    // 2 bytes to 4.
    Check(text.size() <= raw.size() * 2, "growth");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') Check(i + 1 < text.size() && text[i + 1] == '\n', "CR before LF");
        if (text[i] == '\n') Check(i > 0 && text[i - 1] == '\r', "LF after CR");
    }
    Check(lf::NormaliseLineBreaks(text) == text, "normalising twice changes nothing");

    const int count = lf::LineCount(text);
    std::vector<std::string> lines;
    // Set once an entry is long enough that LineAt may have shortened it; the entries then no
    // longer prove what the text holds.
    bool cut = false;
    for (int i = 0; i < count; ++i) {
        std::string line = lf::LineAt(text, i);
        Check(line.find_first_of("\r\n") == std::string::npos, "entry without a break");
        Check(line.size() <= lf::kMaxLineBytes, "entry length");
        // A cut never splits a two-byte character, so it may stop one short.
        cut = cut || line.size() + 1 >= lf::kMaxLineBytes;
        lines.push_back(std::move(line));
    }
    if (!cut) {
        std::string joined;
        for (int i = 0; i < count; ++i) joined += lines[i] + (i + 1 < count ? "\r\n" : "");
        // A final break ends the last entry and starts no new one: "a\r\nb\r\n" has two entries,
        // and the loop above joins them only as "a\r\nb".
        if (count > 0 && EndsWithBreak(text)) joined += "\r\n";
        if (count == 0) Check(text.empty(), "no entries only for an empty text");
        Check(joined == text, "entries rebuild the text");
    }

    for (int outside : {-1, count, count + 1, INT_MAX, INT_MIN}) {
        Check(lf::LineAt(text, outside).empty(), "outside entry is empty");
        std::string copy = text;
        lf::DeleteLine(copy, outside);
        Check(copy == text, "outside delete changes nothing");
    }

    if (count > 0) {
        const int picks[] = {0, count - 1, count / 2, int(size % unsigned(count))};
        // Picks may repeat, as with a single entry, so each deletion starts from a fresh copy.
        // With 5 entries and 13 input bytes they are 0, 4, 2 and 3.
        for (int index : picks) {
            std::string after = text;
            lf::DeleteLine(after, index);
            Check(lf::LineCount(after) == count - 1, "delete removes one entry");
            if (cut) continue;
            // Deleting entry 1 of 4 must leave the old entries 0, 2 and 3.
            for (int j = 0; j < count - 1; ++j)
                Check(lf::LineAt(after, j) == lines[std::size_t(j < index ? j : j + 1)],
                      "later entries move up");
        }
    }
    return 0;
}
