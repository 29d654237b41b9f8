/*
 * Turns command-line arguments into window attributes. apply splits each argument at its first '='
 * and strips one pair of matching quotes from the value. It then either stores the pair as a plain
 * parameter or, for a name with the --window- prefix, looks up a setter that parses the value into
 * one attribute. parseInt reads a leading signed decimal or hex integer, wrapping at 32 bits.
 * Regex wraps the PCRE2 compile and match calls and owns the code and match-data handles it
 * creates.
 */
#include "engine/window_options.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unordered_map>

namespace engine {

namespace {

// A compiled pattern, freed with its owner.
class Regex {
 public:
  explicit Regex(const char* pattern) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // DOTALL lets '.' match newlines too, so a value may span lines. A failed compile leaves code_
    // null, and then every match gives nothing.
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_DOTALL, &error,
                          &offset, nullptr);
    data_ = code_ ? pcre2_match_data_create_from_pattern(code_, nullptr) : nullptr;
  }
  ~Regex() {
    if (data_) pcre2_match_data_free(data_);
    if (code_) pcre2_code_free(code_);
  }
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // Captured groups of a whole-subject match, or nothing.
  std::optional<std::vector<std::string>> match(const std::string& subject) const {
    if (!code_ || !data_) return std::nullopt;
    // A failed match gives rc <= 0. Otherwise rc is one more than the highest group that was set,
    // and groups[0] is the whole matched text.
    const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                               data_, nullptr);
    if (rc <= 0) return std::nullopt;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
    std::vector<std::string> groups;
    for (int i = 0; i < rc; ++i) {
      // An unset group gives an empty string, so later groups keep their positions.
      if (ov[2 * i] == PCRE2_UNSET)
        groups.emplace_back();
      else
        groups.push_back(subject.substr(ov[2 * i], ov[2 * i + 1] - ov[2 * i]));
    }
    return groups;
  }

 private:
  pcre2_code* code_ = nullptr;
  pcre2_match_data* data_ = nullptr;
};

std::string stripQuotes(const std::string& v) {
  // Only matching outer quotes are removed: 'a" stays as it is.
  if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

std::optional<int> WindowOptions::parseInt(const std::string& value) {
  // The pattern is anchored only at the start, so trailing text is ignored. "0x" with no hex digit
  // falls to the decimal branch and reads as 0.
  static const Regex number("^[ \\t\\n\\r\\f\\v]*([+-]?)(0[xX][0-9a-fA-F]+|[0-9]+)");
  const auto m = number.match(value);
  if (!m) return std::nullopt;
  const bool negative = (*m)[1] == "-";
  const std::string& digits = (*m)[2];
  long long v = 0;
  // Any hex match has more than two characters, since the pattern needs a digit after 0x.
  const bool hex = digits.size() > 2 && (digits[1] == 'x' || digits[1] == 'X');
  const std::size_t start = hex ? 2 : 0;
  for (std::size_t i = start; i < digits.size(); ++i) {
    const char c = digits[i];
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
    // Masking after each digit keeps v within 32 bits: "4294967297" wraps to 1.
    v = v * (hex ? 16 : 10) + d;
    // Wraps like a 32-bit integer, never overflows the parser.
    v &= 0xFFFFFFFFLL;
  }
  auto result = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  // The sign applies after wrapping, so "-1" gives -1 and "-4294967295" gives 1.
  return negative ? static_cast<int>(-static_cast<std::int64_t>(result)) : result;
}

void WindowOptions::apply(const std::vector<std::string>& args, WindowAttributes& a) {
  // [^=]+ stops at the first '=', so "a=b=c" gives name "a" and value "b=c". An argument with no
  // '=' or an empty name is skipped.
  static const Regex pair("^([^=]+)=(.*)$");
  using Setter = std::function<void(const std::string&)>;
  auto& c = a.context;
  // Rebuilt on every call, because the setters capture this call's attributes by reference.
  // Several names alias one field. An int setter stores parseInt's empty result when the value has
  // no number, which unsets that field.
  const std::unordered_map<std::string, Setter> setters = {
      {"allow-high-dpi", [&](const std::string& v) { a.allowHighDPI = parseBool(v); }},
      {"always-on-top", [&](const std::string& v) { a.alwaysOnTop = parseBool(v); }},
      {"antialiasing", [&](const std::string& v) { c.antialiasing = parseInt(v); }},
      {"background",
       [&](const std::string& v) { c.background = (v.empty() || v == "null") ? std::nullopt : parseInt(v); }},
      {"borderless", [&](const std::string& v) { a.borderless = parseBool(v); }},
      {"colorDepth", [&](const std::string& v) { c.colorDepth = parseInt(v); }},
      {"depth", [&](const std::string& v) { c.depth = parseBool(v); }},
      {"depth-buffer", [&](const std::string& v) { c.depth = parseBool(v); }},
      {"fullscreen", [&](const std::string& v) { a.fullscreen = parseBool(v); }},
      {"hardware", [&](const std::string& v) { c.hardware = parseBool(v); }},
      {"height", [&](const std::string& v) { a.height = parseInt(v); }},
      {"hidden", [&](const std::string& v) { a.hidden = parseBool(v); }},
      {"maximized", [&](const std::string& v) { a.maximized = parseBool(v); }},
      {"minimized", [&](const std::string& v) { a.minimized = parseBool(v); }},
      {"render-type", [&](const std::string& v) { c.type = v; }},
      {"renderer", [&](const std::string& v) { c.type = v; }},
      {"render-version", [&](const std::string& v) { c.version = v; }},
      {"renderer-version", [&](const std::string& v) { c.version = v; }},
      {"resizable", [&](const std::string& v) { a.resizable = parseBool(v); }},
      {"stencil", [&](const std::string& v) { c.stencil = parseBool(v); }},
      {"stencil-buffer", [&](const std::string& v) { c.stencil = parseBool(v); }},
      {"vsync", [&](const std::string& v) { c.vsync = parseBool(v); }},
      {"width", [&](const std::string& v) { a.width = parseInt(v); }},
      {"x", [&](const std::string& v) { a.x = parseInt(v); }},
      {"y", [&](const std::string& v) { a.y = parseInt(v); }},
  };
  static const std::string PREFIX = "--window-";
  for (const auto& arg : args) {
    const auto m = pair.match(arg);
    if (!m) continue;
    const std::string& name = (*m)[1];
    const std::string value = stripQuotes((*m)[2]);
    // rfind starting at 0 only checks whether the name begins with the prefix.
    if (name.rfind(PREFIX, 0) != 0) {
      a.parameters.emplace(name, value);  // an existing entry stays
      continue;
    }
    const auto it = setters.find(name.substr(PREFIX.size()));
    // Unknown window names are ignored. For a known name given twice, the later value wins.
    if (it != setters.end()) it->second(value);
  }
}

}  // namespace engine
