#include "core/photo_list.h"

#include <deque>
#include <unordered_map>

#include "core/cp932.h"

namespace lf {

namespace {

struct Piece {
    std::size_t begin;
    std::size_t end;     // one past the last byte of the entry
    bool hasBreak;       // a CR LF follows at end
};

// Finds the piece at index; false when index is not an entry.
bool FindPiece(const std::string& text, int index, Piece& out) {
    if (index < 0) return false;
    std::size_t begin = 0;
    for (int i = 0;; ++i) {
        std::size_t brk = text.find("\r\n", begin);
        bool hasBreak = brk != std::string::npos;
        std::size_t end = hasBreak ? brk : text.size();
        // The piece after the final CR LF (or of an empty text) is empty and no entry.
        if (!hasBreak && begin == end) return false;
        if (i == index) {
            out = Piece{begin, end, hasBreak};
            return true;
        }
        if (!hasBreak) return false;
        begin = brk + 2;
    }
}

}  // namespace

int LineCount(const std::string& text) {
    int count = 0;
    std::size_t begin = 0;
    for (;;) {
        std::size_t brk = text.find("\r\n", begin);
        if (brk == std::string::npos) {
            if (begin < text.size()) ++count;
            return count;
        }
        ++count;
        begin = brk + 2;
    }
}

std::string LineAt(const std::string& text, int index) {
    Piece p;
    if (!FindPiece(text, index, p)) return std::string();
    // The platform reads an entry through a 4096-byte buffer. We cut there too,
    // but never leave half a two-byte character at the end.
    return CutBytes(text.substr(p.begin, p.end - p.begin), kMaxLineBytes);
}

int FindEntry(const std::string& text, const std::string& entry) {
    int index = 0, at = -1;
    // An entry is read as LineAt reads it, cut where the platform cuts it.
    ForEachEntry(text, [&](const std::string& piece) {
        if (at < 0 && (piece.size() > kMaxLineBytes ? CutBytes(piece, kMaxLineBytes) : piece) == entry) at = index;
        ++index;
    });
    return at;
}

void EndLastLine(std::string& text) {
    if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)) text += "\r\n";
}

void DeleteLine(std::string& text, int index) {
    Piece p;
    if (!FindPiece(text, index, p)) return;
    text.erase(p.begin, p.end - p.begin + (p.hasBreak ? 2 : 0));
}

std::string NormaliseLineBreaks(const std::string& fileBytes) {
    std::string out;
    out.reserve(fileBytes.size() + fileBytes.size() / 16);
    for (std::size_t i = 0; i < fileBytes.size(); ++i) {
        char c = fileBytes[i];
        if (c == '\0') break;
        if (c == '\r') {
            if (i + 1 < fileBytes.size() && fileBytes[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

void NormaliseLineBreaksInPlace(std::string& text) {
    std::size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool lone = (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) ||
                    (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'));
        if (lone) {
            text = NormaliseLineBreaks(text);
            return;
        }
    }
}

ListEncoding ListEncodingOf(const std::string& b) {
    if (b.compare(0, 3, "\xEF\xBB\xBF") == 0) return ListEncoding::Utf8;
    if (b.compare(0, 2, "\xFF\xFE") == 0) return ListEncoding::Utf16Le;
    if (b.compare(0, 2, "\xFE\xFF") == 0) return ListEncoding::Utf16Be;
    return ListEncoding::Ansi;
}

namespace {

void PutCodePoint(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

std::u16string DecodeUtf8(const std::string& b, std::size_t i) {
    std::u16string out;
    out.reserve(b.size() - i);
    while (i < b.size()) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = more == 0 ? c : more == 1 ? c & 0x1F : more == 2 ? c & 0x0F : c & 0x07;
        bool ok = more >= 0 && i + std::size_t(more) < b.size();
        for (int k = 1; ok && k <= more; ++k) {
            unsigned char t = static_cast<unsigned char>(b[i + std::size_t(k)]);
            if ((t >> 6) != 2) ok = false;
            cp = (cp << 6) | (t & 0x3F);
        }
        static const char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kLeast[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            PutCodePoint(out, cp);
            i += std::size_t(more) + 1;
        } else {
            out += u'\uFFFD';
            ++i;
        }
    }
    return out;
}

}  // namespace

std::u16string DecodeUnicodeList(const std::string& b, ListEncoding encoding) {
    switch (encoding) {
        case ListEncoding::Utf8: return DecodeUtf8(b, 3);
        case ListEncoding::Utf16Le:
        case ListEncoding::Utf16Be: {
            const bool le = encoding == ListEncoding::Utf16Le;
            std::u16string out;
            out.reserve(b.size() / 2);
            std::size_t i = 2;
            for (; i + 1 < b.size(); i += 2) {
                unsigned lo = static_cast<unsigned char>(b[le ? i : i + 1]);
                unsigned hi = static_cast<unsigned char>(b[le ? i + 1 : i]);
                out += static_cast<char16_t>(lo | (hi << 8));
            }
            if (i < b.size()) out += u'\uFFFD';
            return out;
        }
        default: return {};
    }
}

namespace {

void PutUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string AppendUnicodeList(const std::string& fileBytes, ListEncoding encoding,
                              const std::u16string& entries) {
    if (encoding == ListEncoding::Ansi) return fileBytes;
    std::u16string units = DecodeUnicodeList(fileBytes, encoding);
    std::u16string tail = entries;
    if (!units.empty() && units.back() != u'\n' && units.back() != u'\r') tail.insert(0, u"\r\n");
    std::string out = fileBytes;
    if (encoding == ListEncoding::Utf8) {
        for (std::size_t i = 0; i < tail.size(); ++i) {
            char32_t c = tail[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < tail.size() && tail[i + 1] >= 0xDC00 &&
                tail[i + 1] < 0xE000)
                c = 0x10000 + ((c - 0xD800) << 10) + (tail[++i] - 0xDC00);
            PutUtf8(out, c);
        }
        return out;
    }
    // A lone last byte of UTF-16 would shift every unit after it.
    if ((fileBytes.size() & 1) != 0) out.pop_back();
    const bool le = encoding == ListEncoding::Utf16Le;
    for (char16_t u : tail) {
        char lo = char(u & 0xFF), hi = char(u >> 8);
        out += le ? lo : hi;
        out += le ? hi : lo;
    }
    return out;
}

std::string JoinUnreadList(const std::string& fileBytes, const std::string& list) {
    std::string text = NormaliseLineBreaks(fileBytes);
    if (!text.empty() && text.compare(text.size() - 1, 1, "\n") != 0) text += "\r\n";
    return text + list;
}

std::string SelectedPath(const std::string& folder, const std::string& name) {
    bool isFull = (!name.empty() && name[0] == '\\') ||
                  (name.size() >= 4 && name[1] == ':' && name[2] == '\\');
    if (isFull) return name;
    if (EndsWithChar(folder, '\\')) return folder + name;
    return folder + '\\' + name;
}

std::vector<int> MatchEntries(const std::string& oldText, const std::string& newText) {
    std::unordered_map<std::string, std::deque<int>> places;
    int n = 0;
    ForEachEntry(newText, [&](std::string entry) { places[std::move(entry)].push_back(n++); });
    std::vector<int> map;
    ForEachEntry(oldText, [&](const std::string& entry) {
        auto it = places.find(entry);
        if (it == places.end() || it->second.empty()) {
            map.push_back(-1);
        } else {
            map.push_back(it->second.front());
            it->second.pop_front();
        }
    });
    return map;
}

}  // namespace lf
