// Any bytes must give a value or an error. Whatever the reader gives, the writer must be able to write,
// and the written text must read back and settle after one more round (floats keep 15 digits, small
// whole floats turn into integers, so the first rewrite may still change the text).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/serializer.hpp"
#include "engine/unserializer.hpp"

namespace {

[[noreturn]] void fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", what, text.c_str());
  std::abort();
}

std::string rewrite(const std::string& text) {
  std::string error;
  const auto value = engine::Unserializer::parse(text, &error);
  if (!value) fail(("written text does not read back (" + error + ")").c_str(), text);
  const auto again = engine::Serializer::serialize(*value);
  if (!again) fail("read-back value cannot be written", text);
  return *again;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto value = engine::Unserializer::parse(input);
  if (!value) return 0;
  const auto first = engine::Serializer::serialize(*value);
  if (!first) fail("read value cannot be written", std::string(input));
  const std::string second = rewrite(*first);
  const std::string third = rewrite(second);
  if (second != third) fail("rewriting does not settle", second + " vs " + third);
  return 0;
}
