// Compiles the texts of data/texts/<language>/*.txt into the binary text base
// (lang_ENG.db). Each source line is "key<TAB>text" in UTF-8; lines starting
// with '#' and empty lines are skipped; the text may use \n, \t and \\.
//
//   make_textbase <output.db> <file.txt | folder>...
//
// Folders give their *.txt files in name order. Any fault in a source line
// stops the build with the file and line named.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace {

// One accepted line: the key as written, the text decoded to a wide string, and its "file:line"
// place for the duplicate warnings.
struct sRecord {
  std::string key;
  std::wstring text;
  std::string where;
};

bool Unescape(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    if (++i == in.size()) return false;
    switch (in[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      default: return false;
    }
  }
  return true;
}

bool ReadSource(const std::string& path, std::vector<sRecord>& records) {
  std::vector<std::string> lines;
  if (!files::ReadLines(path, lines)) {
    std::fprintf(stderr, "%s: cannot read\n", path.c_str());
    return false;
  }
  // Drops a UTF-8 byte-order mark from the first line; otherwise its three high bytes would join
  // the first key and fail the ASCII check.
  if (!lines.empty() && lines[0].starts_with("\xEF\xBB\xBF")) lines[0].erase(0, 3);
  bool ok = true;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    // Counts from 1 including skipped comment and empty lines, so the number matches the line in
    // an editor.
    std::string where = path + ":" + std::to_string(n + 1);
    if (line.empty() || line[0] == '#') continue;
    // Reports the fault and marks the file failed while the loop goes on, so every faulty line of
    // a file is listed in one run.
    auto fail = [&](const char* why) {
      std::fprintf(stderr, "%s: %s\n", where.c_str(), why);
      ok = false;
    };
    // Only the first TAB splits; later TABs stay in the text.
    size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      fail("no TAB between key and text");
      continue;
    }
    std::string key = line.substr(0, tab);
    std::string raw;
    if (!Unescape(std::string_view(line).substr(tab + 1), raw)) {
      fail("unknown escape (only \\n, \\t and \\\\)");
      continue;
    }
    // The output keeps the key length in one byte.
    if (key.size() > 255) {
      fail("key longer than 255 bytes");
      continue;
    }
    // Rejects control bytes, space, DEL and each byte with the high bit set.
    if (std::any_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x21 || c == 0x7F || (c & 0x80); })) {
      fail("key must be printable ASCII without spaces");
      continue;
    }
    std::wstring value = text::Utf8ToWide(raw);
    // Text whose bytes do not come back unchanged after decoding and encoding again is rejected.
    if (text::WideToUtf8(value) != raw) {
      fail("text is not valid UTF-8");
      continue;
    }
    // The output keeps this length in two bytes.
    if (text::Utf16Length(value) > 0xFFFF) {
      fail("text longer than 65535 UTF-16 units");
      continue;
    }
    records.push_back({std::move(key), std::move(value), std::move(where)});
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <output.db> <file.txt | folder>...\n", argv[0]);
    return 2;
  }
  std::vector<std::string> sources;
  for (int i = 2; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    if (std::filesystem::is_directory(p)) {
      std::vector<std::string> found;
      for (const auto& e : std::filesystem::directory_iterator(p))
        if (e.is_regular_file() && e.path().extension() == ".txt") found.push_back(e.path().string());
      // directory_iterator has no fixed order, so sorting makes builds repeatable; files named
      // directly keep their argument order.
      std::sort(found.begin(), found.end());
      sources.insert(sources.end(), found.begin(), found.end());
    } else {
      sources.push_back(p.string());
    }
  }

  std::vector<sRecord> records;
  bool ok = true;
  // Every source is read even after one fails, so all faults are shown; any fault ends the run
  // before the output is touched.
  for (const std::string& s : sources) ok = ReadSource(s, records) && ok;
  if (!ok) return 1;

  // A key given twice is most likely a slip; the game keeps the later text.
  for (size_t i = 0; i < records.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (records[j].key == records[i].key)
        std::fprintf(stderr, "%s: warning: key %s already given at %s; this text wins\n", records[i].where.c_str(),
                     records[i].key.c_str(), records[j].where.c_str());

  // Layout: a zero byte, the record count in 8 bytes low first, then per record a key-length byte,
  // the key, the UTF-16 unit count in 2 bytes low first, and the text bytes. Two records begin 00
  // 02 00 00 00 00 00 00 00.
  std::string out(1, '\0');
  const uint64_t count = records.size();
  for (int i = 0; i < 8; ++i) out += static_cast<char>((count >> (8 * i)) & 0xFF);
  for (const sRecord& r : records) {
    out += static_cast<char>(r.key.size());
    out += r.key;
    std::string utf16 = text::WideToUtf16LE(r.text);
    size_t units = utf16.size() / 2;
    out += static_cast<char>(units & 0xFF);
    out += static_cast<char>(units >> 8);
    out += utf16;
  }

  const std::string target = argv[1];
  // Writing a temporary file and renaming it keeps an existing base unchanged when writing fails.
  const std::string temp = target + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  bool written = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
  if (f) written = std::fclose(f) == 0 && written;
  std::error_code ec;
  // The error_code form of rename reports failure in ec instead of throwing.
  if (written) std::filesystem::rename(temp, target, ec);
  if (!written || ec) {
    std::fprintf(stderr, "%s: cannot write\n", target.c_str());
    // Deletes the partial temporary file; a failure to delete is ignored.
    std::filesystem::remove(temp, ec);
    return 1;
  }
  return 0;
}
