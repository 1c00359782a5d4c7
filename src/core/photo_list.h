#pragma once
// The list is the text of the hidden memo: one path per line, lines
// separated by CR LF. These functions are the list model the memo's Lines give.
#include <string>
#include <vector>

namespace lf {

// Longest entry the platform reads back from the memo.
constexpr std::size_t kMaxLineBytes = 4096;

// Pieces between CR LFs; an empty last piece is not an entry.
int LineCount(const std::string& text);

// Entry at index without its line break; empty outside 0..count-1.
std::string LineAt(const std::string& text, int index);

// Each entry in order, whole (LineAt cuts a long one), in one walk over the
// text: for whatever looks at every entry, where LineAt for each index would
// walk the text again each time.
template <class Fn>
void ForEachEntry(const std::string& text, Fn fn) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t brk = text.find("\r\n", begin);
        if (brk == std::string::npos) brk = text.size();
        fn(text.substr(begin, brk - begin));
        begin = brk + 2;
    }
}

// Index of the first entry that LineAt gives as entry; -1 when none does.
int FindEntry(const std::string& text, const std::string& entry);

// Gives a last line without its break one, so that what is appended next
// starts a line of its own; an empty text stays empty.
void EndLastLine(std::string& text);

// Removes the entry at index and the CR LF after it; a last line without a
// break loses only its characters. Outside 0..count-1 nothing changes.
void DeleteLine(std::string& text, int index);

// List-file bytes to memo text: cut at the first zero byte, and every CR LF,
// lone CR and lone LF becomes one CR LF.
std::string NormaliseLineBreaks(const std::string& fileBytes);

// The same in place, without a copy when every break already is a CR LF.
void NormaliseLineBreaksInPlace(std::string& text);

// A list file saved by an editor as Unicode begins with a byte-order mark.
enum class ListEncoding { Ansi, Utf8, Utf16Le, Utf16Be };
ListEncoding ListEncodingOf(const std::string& fileBytes);

// The text after the mark as UTF-16 code units (for Ansi, nothing). A
// malformed UTF-8 sequence or a lone UTF-16 byte at the end becomes U+FFFD.
std::u16string DecodeUnicodeList(const std::string& fileBytes, ListEncoding encoding);

// A Unicode list file's bytes with entries (UTF-16, each ending with CR LF)
// appended in its encoding, the bytes before them as they were: a CR LF
// first unless the file ends with a break or holds nothing after its mark.
std::string AppendUnicodeList(const std::string& fileBytes, ListEncoding encoding,
                              const std::u16string& entries);

// The list to write over a list file that could not be read at start: the
// file's text as loading makes it, a CR LF after it unless it ends with one
// (an empty file adds nothing), then the list as it is now.
std::string JoinUnreadList(const std::string& fileBytes, const std::string& list);

// Where each entry of an old list went in a new one: its index there, or -1
// when it is gone. Equal entries pair up in their order.
std::vector<int> MatchEntries(const std::string& oldText, const std::string& newText);

// Full path of one name returned by the register dialog for its folder.
std::string SelectedPath(const std::string& folder, const std::string& name);

}  // namespace lf
