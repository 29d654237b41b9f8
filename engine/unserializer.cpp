/*
 * Reads the save text form, where each value is a one-character tag followed by its payload.
 * Reader walks the text with a single position and dispatches on the tag in read. A record calls
 * back into read for each key and value until it meets a 'g', and each nested record adds one to
 * the depth. Every string read is remembered in order, so a later 'R' with an index copies it
 * again, and the total bytes copied this way are capped. Numbers out of range are kept as Float,
 * infinity or zero; structural errors store a message and unwind with false.
 */
#include "engine/unserializer.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/record.hpp"

namespace engine {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Gives 0 to 15 for a hex digit in either case and -1 for any other character.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// After a 'd' tag every such character is consumed, even those such as ',' or '/' that from_chars
// then stops before.
bool isFloatChar(char c) {
  return isDigit(c) || c == '+' || c == ',' || c == '-' || c == '.' || c == '/' || c == 'E' || c == 'e';
}

// Decimal power of the leading significant digit of a float text that from_chars found out of range:
// positive means it overflowed, otherwise it underflowed.
int64_t leadingPower(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  int64_t intDigits = 0, lead = std::numeric_limits<int64_t>::min();
  for (; i < t.size() && isDigit(t[i]); ++i) {
    // lead holds minus the number of zero digits before the first non-zero one, so "00340" gives
    // lead -2, intDigits 5 and power 5 - 1 - 2 = 2.
    if (lead == std::numeric_limits<int64_t>::min() && t[i] != '0') lead = -intDigits;
    ++intDigits;
  }
  int64_t power = lead == std::numeric_limits<int64_t>::min() ? 0 : intDigits - 1 + lead;
  if (i < t.size() && t[i] == '.') {
    ++i;
    for (int64_t frac = 1; i < t.size() && isDigit(t[i]); ++i, ++frac) {
      // When no integer digit is non-zero, the first non-zero fraction digit sets the power, so
      // ".005" gives -3.
      if (lead == std::numeric_limits<int64_t>::min() && t[i] != '0') {
        lead = 0;
        power = -frac;
      }
    }
  }
  int64_t exp = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    for (; i < t.size() && isDigit(t[i]); ++i) {
      // Exponent digits past about ten are dropped, so exp cannot overflow and still lies beyond
      // any double's range.
      if (exp < 1'000'000'000) exp = exp * 10 + (t[i] - '0');
    }
    if (negative) exp = -exp;
  }
  return power + exp;
}

// The longest number at the start of the text; NaN when there is none.
double parseFloatPrefix(std::string_view t) {
  // from_chars rejects a leading '+', so it is dropped when a digit or point follows.
  if (t.size() > 1 && t[0] == '+' && (isDigit(t[1]) || t[1] == '.')) t.remove_prefix(1);
  double d = 0.0;
  auto res = std::from_chars(t.data(), t.data() + t.size(), d, std::chars_format::general);
  // An empty span or one with no number at its start gives NaN.
  if (res.ec == std::errc::invalid_argument) return std::numeric_limits<double>::quiet_NaN();
  // On out-of-range input the sign and power of the consumed text choose the result: "1e400" gives
  // +infinity and "-1e-400" gives -0.0.
  if (res.ec == std::errc::result_out_of_range) {
    const std::string_view used = t.substr(0, static_cast<std::size_t>(res.ptr - t.data()));
    const bool negative = !used.empty() && used[0] == '-';
    const double magnitude = leadingPower(used) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
  }
  return d;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  // Reads one tagged value at pos_; depth is the number of records around it.
  bool read(Value& out, std::size_t depth) {
    if (pos_ >= s_.size()) return fail("Unexpected end of data at position " + std::to_string(pos_));
    const char c = s_[pos_++];
    switch (c) {
      case 'n':
        out = Value();
        return true;
      case 't':
        out = Value(true);
        return true;
      case 'f':
        out = Value(false);
        return true;
      case 'z':
        out = Value(0);
        return true;
      case 'k':
        out = Value(std::numeric_limits<double>::quiet_NaN());
        return true;
      case 'p':
        out = Value(std::numeric_limits<double>::infinity());
        return true;
      case 'm':
        out = Value(-std::numeric_limits<double>::infinity());
        return true;
      case 'i':
        return readInt(out);
      case 'd': {
        // Text left over that from_chars did not use is still skipped, because pos_ has already
        // moved past the whole run.
        const std::size_t start = pos_;
        while (pos_ < s_.size() && isFloatChar(s_[pos_])) ++pos_;
        out = Value(parseFloatPrefix(s_.substr(start, pos_ - start)));
        return true;
      }
      case 'y':
        return readString(out);
      case 'R':
        return readReference(out);
      case 'o':
        return readRecord(out, depth + 1);
      default:
        return fail(std::string("Invalid char ") + c + " at position " + std::to_string(pos_ - 1));
    }
  }

  const std::string& error() const { return error_; }

 private:
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // Digits up to the first other character (none gives 0); saturates instead of overflowing.
  uint64_t readDigits() {
    uint64_t n = 0;
    for (; pos_ < s_.size() && isDigit(s_[pos_]); ++pos_) {
      // Once n passes 2^40, further digits are consumed but not added, so the result never wraps.
      if (n <= SATURATED) n = n * 10 + static_cast<uint64_t>(s_[pos_] - '0');
    }
    return n;
  }

  // A number too big for 32 bits (never written by us) keeps its value as a Float: refusing it would
  // throw away the whole save.
  bool readInt(Value& out) {
    const std::size_t start = pos_;
    if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
    const bool negative = pos_ > start;
    const uint64_t n = readDigits();
    // A negative number may reach 2^31, so -2147483648 stays an Int; negating through int64 keeps
    // that value representable.
    const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    if (n <= limit) {
      out = Value(negative ? static_cast<int32_t>(-static_cast<int64_t>(n)) : static_cast<int32_t>(n));
    } else {
      // The same text is parsed again as a float, so the saturated digit value does not cut the
      // number short.
      out = Value(parseFloatPrefix(s_.substr(start, pos_ - start)));
    }
    return true;
  }

  bool readString(Value& out) {
    const uint64_t length = readDigits();
    // The length is compared against what remains after the ':', which is written so that a huge
    // declared length cannot overflow the sum.
    if (pos_ >= s_.size() || s_[pos_] != ':' || length > s_.size() - pos_ - 1) {
      return fail("Invalid string length");
    }
    ++pos_;
    const std::string_view raw = s_.substr(pos_, static_cast<std::size_t>(length));
    pos_ += raw.size();
    std::string text;
    text.reserve(raw.size());
    // Escapes are decoded after the length is taken, so the length counts escaped bytes: "3:%41"
    // gives "A".
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // A percent sign not followed by two hex digits stays as it is.
      int hi = -1, lo = -1;
      if (raw[i] == '%' && i + 2 < raw.size() && (hi = hexDigit(raw[i + 1])) >= 0 &&
          (lo = hexDigit(raw[i + 2])) >= 0) {
        text += static_cast<char>(hi * 16 + lo);
        i += 2;
      } else {
        text += raw[i];
      }
    }
    // Stored before the move, so 'R' indices count strings in reading order, record keys included.
    texts_.push_back(text);
    out = Value(std::move(text));
    return true;
  }

  bool readReference(Value& out) {
    const uint64_t index = readDigits();
    // Indices start at 0 and can only name a string that has already been read.
    if (index >= texts_.size()) return fail("Invalid string reference");
    const std::string& text = texts_[static_cast<std::size_t>(index)];
    referenced_ += text.size();
    if (referenced_ > Unserializer::MAX_REFERENCED_BYTES) return fail("Too much referenced text");
    out = Value(text);
    return true;
  }

  bool readRecord(Value& out, std::size_t depth) {
    // The outermost record already arrives at depth 1, so at most MAX_DEPTH records can nest.
    if (depth > Unserializer::MAX_DEPTH) return fail("Records nested too deeply");
    auto record = Record::make();
    for (;;) {
      if (pos_ >= s_.size()) return fail("Invalid object");
      // A 'g' closes the record; running out of text before one is an error.
      if (s_[pos_] == 'g') {
        ++pos_;
        break;
      }
      Value key;
      if (!read(key, depth)) return false;
      if (!key.isString()) return fail("Invalid object key");
      if (pos_ >= s_.size()) return fail("Invalid object");
      Value value;
      if (!read(value, depth)) return false;
      record->set(key.asString(), std::move(value));
    }
    out = Value(std::move(record));
    return true;
  }

  // Cap on accumulated digits: readDigits stops adding once n exceeds this.
  static constexpr uint64_t SATURATED = uint64_t{1} << 40;

  std::string_view s_;
  std::size_t pos_ = 0;
  std::vector<std::string> texts_;
  std::size_t referenced_ = 0;
  std::string error_;
};

}  // namespace

// Anything after the first complete value is left unread.
std::optional<Value> Unserializer::parse(std::string_view text, std::string* error) {
  Reader reader(text);
  Value out;
  if (!reader.read(out, 0)) {
    if (error) *error = reader.error();
    return std::nullopt;
  }
  return out;
}

}  // namespace engine
