/*
 * Checks that engine::Log's levels reach stderr, then scans the game's sources so that no code
 * reaches the standard streams except through it. codeOnly blanks comments, and literals unless
 * asked to keep them, while leaving every line break in place. ways() holds a pattern for each
 * kind of direct write, and waysIn runs them over a snippet. One test proves the patterns on lines
 * that must and must not match; the last runs them over every file in the game's folders, line by
 * line.
 */
#include "engine/log.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/stderr_capture.hpp"

namespace {

TEST(LogTest, EveryLevelReachesStderr) {
  StderrCapture err;
  // Each message must show with its arguments formatted into it.
  engine::Log::info("a report of %d frames", 60);
  engine::Log::warn("a warning about %s", "the sound");
  engine::Log::error("an error number %d", 7);
  EXPECT_NE(err.text().find("a report of 60 frames"), std::string::npos) << err.text();
  EXPECT_NE(err.text().find("a warning about the sound"), std::string::npos) << err.text();
  EXPECT_NE(err.text().find("an error number 7"), std::string::npos) << err.text();
}

// The source with its comments blanked out, and with its string and character literals too unless
// `keepLiterals`; line breaks stay, so line numbers still hold.
std::string codeOnly(const std::string& text, bool keepLiterals) {
  // A copy of the text of the same length; only blanked characters change, so every offset and
  // line stays where it was.
  std::string out = text;
  enum class In { Code, LineComment, BlockComment, Literal, RawLiteral } in = In::Code;
  char quote = 0;
  std::string rawEnd;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // At the last character the lookahead is '\0', so nothing reads past the text.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    const auto blank = [&](std::size_t at) {
      if (out[at] != '\n') out[at] = ' ';
    };
    switch (in) {
      case In::Code:
        if (c == '/' && next == '/') {
          in = In::LineComment;
          // Only the first slash is blanked here; the second is blanked in the line-comment state
          // on the next pass.
          blank(i);
        } else if (c == '/' && next == '*') {
          in = In::BlockComment;
          blank(i);
          blank(++i);
        } else if (c == 'R' && next == '"' &&
                   (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
          const std::size_t open = text.find('(', i + 2);
          if (open == std::string::npos) break;
          // The delimiter between the quote and the parenthesis closes it too: R"re(...)re" ends
          // at )re".
          rawEnd = ")" + text.substr(i + 2, open - i - 2) + "\"";
          in = In::RawLiteral;
          // The loop's increment then steps past the parenthesis; the prefix, delimiter and
          // parenthesis are never blanked.
          i = open;
        } else if ((c == '"' || c == '\'') &&
                   !(c == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])))) {
          // A quote after a digit is a digit separator (1'000), not a character literal.
          in = In::Literal;
          // Kept so the other kind of quote inside the literal does not end it.
          quote = c;
        }
        break;
      case In::LineComment:
        if (c == '\n') {
          in = In::Code;
        } else {
          blank(i);
        }
        break;
      case In::BlockComment:
        blank(i);
        if (c == '*' && next == '/') {
          blank(++i);
          in = In::Code;
        }
        break;
      case In::Literal:
        if (c == '\\') {
          // The escaped character is blanked and skipped with the backslash, so \" does not end
          // the literal.
          if (!keepLiterals) blank(i), blank(i + 1);
          ++i;
        } else if (c == quote) {
          in = In::Code;
        } else if (!keepLiterals) {
          // Quotes themselves are never blanked, so with literals dropped "ab" becomes a quote,
          // two spaces and a quote, which the err.h pattern still matches as a literal.
          blank(i);
        }
        break;
      case In::RawLiteral:
        if (text.compare(i, rawEnd.size(), rawEnd) == 0) {
          // Jumps to the delimiter's last character so the loop's increment lands just past it.
          i += rawEnd.size() - 1;
          in = In::Code;
        } else if (!keepLiterals) {
          blank(i);
        }
        break;
    }
  }
  return out;
}

// Every way game code could write to the standard streams past the game's log.
struct Way {
  const char* what;
  std::regex pattern;
  // Looked for with string literals kept (a path names the stream), else in code alone.
  bool inLiterals;
};

const std::vector<Way>& ways() {
  // Built once on the first call and then shared. The err.h and error() patterns refuse a name
  // right after a word character, ::, . or >, so a member or qualified call is not taken for the C
  // function. They also need a plain string literal as the format, or errno or 0 as the status.
  // Only the path pattern searches text with literals kept, since there the stream is named inside
  // a string.
  static const std::vector<Way> all = {
      {"SDL's log", std::regex(R"(\bSDL_Log)"), false},
      {"a standard C++ stream", std::regex(R"(\bw?c(err|out|log)\b)"), false},
      {"a standard C stream", std::regex(R"(\b(stderr|stdout)\b)"), false},
      {"printf", std::regex(R"(\bv?w?printf\s*\()"), false},
      {"a C call that always prints",
       std::regex(R"(\b(puts|putchar|putchar_unlocked|putwchar|perror|psignal|psiginfo)\s*\()"), false},
      {"C++23 print", std::regex(R"(\b(std|fmt)\s*::\s*println?\s*\()"), false},
      {"a write to descriptor 1 or 2",
       std::regex(
           R"(\b(write|writev|pwrite|dprintf|vdprintf|fdopen)\s*\(\s*(1|2|STDOUT_FILENO|STDERR_FILENO)\s*,)"),
       false},
      {"a raw write system call", std::regex(R"(\bSYS_write)"), false},
      // Told from the game's own functions of those names by the plain format text they take.
      {"the calls of err.h",
       std::regex(R"re((^|[^\w:.>])(v?warnx?\s*\(|v?errx?\s*\([^,()"]+,)\s*"[^"]*"\s*[,)])re"), false},
      {"error_at_line()", std::regex(R"(\berror_at_line\s*\()"), false},
      {"error() of error.h", std::regex(R"((^|[^\w:.>])error\s*\(\s*[^,()]+,\s*(0|errno)\s*,)"), false},
      {"a stream opened by its path", std::regex(R"(/dev/(stderr|stdout|tty)|/(proc/self|dev)/fd/[12]\b)"),
       true},
  };
  return all;
}

// The ways `line` (of a source file) writes to the standard streams; empty when none.
std::vector<std::string> waysIn(const std::string& source) {
  // Two cleaned copies: one for the patterns of code, one for the path pattern that must see into
  // strings.
  const std::string code = codeOnly(source, false);
  const std::string literals = codeOnly(source, true);
  std::vector<std::string> found;
  for (const Way& way : ways()) {
    if (std::regex_search(way.inLiterals ? literals : code, way.pattern)) found.push_back(way.what);
  }
  return found;
}

TEST(LogTest, TheScanFindsEveryWayToTheStandardStreams) {
  const char* const found[] = {
      // Where messages went before they all went through the log.
      R"(    std::fprintf(stderr, "The display %s does not answer yet; trying again.\n", display);)",
      R"(if (text && *text) std::fprintf(stderr, "%s is not a number, ignoring it: %s\n", SEED_VARIABLE, text);)",
      R"(if (path.front() != startIndex) std::cerr << "getPathIndices ended up somewhere other than the start\n";)",
      R"([[maybe_unused]] const ssize_t written = write(2, MESSAGE, sizeof MESSAGE - 1);)",
      R"(std::fprintf(stderr, "Error: %s\n", text.c_str());)",
      R"(SDL_Log("%s", text);)",
      "SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, \"x\");",
      "std::cout << x;",
      "std::clog << x << '\\n';",
      "using namespace std; cerr << x;",
      "std::wcerr << L\"x\";",
      "printf(\"%d\", 1);",
      "std::printf(\"x\");",
      "vprintf(format, args);",
      "std::fprintf(stdout, \"x\");",
      "vfprintf(stderr, format, args);",
      "puts(\"x\");",
      "std::puts(\"x\");",
      "fputs(\"x\", stderr);",
      "std::fputc('x', stdout);",
      "fwrite(buffer, 1, n, stderr);",
      "fflush(stdout);",
      "perror(\"open\");",
      "putchar('x');",
      "::write(STDERR_FILENO, buffer, n);",
      "writev(2, parts, 2);",
      "dprintf(2, \"x\");",
      "FILE* out = fdopen(1, \"w\");",
      "syscall(SYS_write, 2, buffer, n);",
      "std::println(\"{}\", x);",
      "warnx(\"x\");",
      "warn(\"cannot open %s\", path);",
      "err(1, \"x\");",
      "error(EXIT_FAILURE, errno, \"x\");",
      "std::ofstream(\"/dev/stderr\") << x;",
      "std::FILE* tty = std::fopen(\"/dev/tty\", \"w\");",
      "open(\"/proc/self/fd/2\", O_WRONLY);",
  };
  // Each line must match at least one way; a failure names the line.
  for (const char* line : found) EXPECT_FALSE(waysIn(line).empty()) << line;

  const char* const notFound[] = {
      "engine::Log::warn(\"%s is not a number\", SEED_VARIABLE);",
      "Log::error(\"%s\", text.c_str());",
      "Log::info(\"fps %d\", framesDrawn);",
      "std::snprintf(buffer, sizeof buffer, \"%d\", 1);",
      "std::sprintf(buffer, \"%d\", 1);",
      "// a comment may say stderr, std::cerr or printf(x)",
      "/* SDL_Log(\"x\") */ int x = 1;",
      "const char* text = \"printf(x) to stderr, and puts(y)\";",
      "const std::string t = R\"(std::cerr << x;)\";",
      "write(fd, buffer, n);",
      "file.write(buffer, n);",
      "fputs(line, file);",
      "std::fprintf(file, \"%d\", 1);",
      "const bool stderrClosed = isClosed(2);",
      "errors().find(\"x\");",
      "out->error(\"x\");",
      "slot.warn();",
      "warn(std::string(\"No audio device: \") + SDL_GetError());",
      "void warn(const std::string& message);",
      "warn(\"Cannot load sound \\\"\" + path + \"\\\": \" + Mix_GetError());",
      "const auto error = check(a, 0, b);",
      "Result error(int code, int line);",
      "constexpr int BIG = 1'000'000; int y = 2;",
      "const char* path = \"/dev/null\";",
  };
  // Comparing with an empty list prints the names of any ways that matched.
  for (const char* line : notFound) EXPECT_EQ(waysIn(line), std::vector<std::string>{}) << line;
}

// SDL shows only critical messages in most of its categories, and a message written past the game's log
// would bypass its one place: every message the person running the game sees goes through engine::Log.
TEST(LogTest, NoGameCodeWritesPastIt) {
  const std::filesystem::path source = POBI_SOURCE_DIR;
  // Only these folders are scanned, each with its subfolders.
  for (const char* folder : {"engine", "shell", "play", "hub", "chat"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
      if (!entry.is_regular_file()) continue;
      // Skips files named log, of any extension, directly in engine: the log's own code, the one
      // place left to write to the streams.
      if (entry.path().parent_path() == source / "engine" && entry.path().stem() == "log") continue;
      std::ifstream in(entry.path());
      std::ostringstream text;
      text << in.rdbuf();
      // Line by line, so the report says where; comments may span lines, so the whole file is cleaned first.
      const std::string code = codeOnly(text.str(), false);
      const std::string literals = codeOnly(text.str(), true);
      std::istringstream codeLines(code), literalLines(literals);
      std::string codeLine, literalLine;
      // Both copies keep the same line breaks, so their lines pair up one to one and number counts
      // from 1.
      for (int number = 1; std::getline(codeLines, codeLine) && std::getline(literalLines, literalLine);
           ++number) {
        for (const Way& way : ways()) {
          // EXPECT rather than ASSERT, so every hit in every file is reported with its path, line
          // and way.
          EXPECT_FALSE(std::regex_search(way.inLiterals ? literalLine : codeLine, way.pattern))
              << entry.path().string() << ":" << number << ": " << way.what;
        }
      }
    }
  }
}

}  // namespace
